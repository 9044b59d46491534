// The pause button's part of the pause panel: muting the world and playing the menu music
// while the panel is open, and easing time back in when it closes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "frontend/MenuEnable.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/store/Store.h"
#include "platform/vehicle/Drv_Settings.h"
#include "world/CameraMouseOrbit.h"

using namespace platform;
using game::CameraMouseOrbit;
using game::MenuEnable;

namespace {
class PauseButton : public ::testing::Test {
protected:
    void SetUp() override {
        Stores::OpenInMemory();
        Time::Reset();
        settings = SceneObject::Create("Settings")->AddComponent<Drv_Settings>();
        settings->fixedTimeStep = 0.025f; // not the runtime's 0.02, to see whose the fade ends at
        SceneObject* cam = SceneObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        orbit = cam->AddComponent<CameraMouseOrbit>();
        horn = SceneObject::Create("Horn")->AddComponent<AudioSource>();
        wiper = SceneObject::Create("Wiper")->AddComponent<AudioSource>();
        wiper->mute = true; // silent until the wipers run
        nav = SceneObject::Create("Tabs");
        nav->SetActive(false);
        SceneObject* ui = SceneObject::Create("UI");
        pauseObject = SceneObject::Create("Pause", &ui->transform());
        menu = pauseObject->AddComponent<MenuEnable>();
        menu->song = std::make_shared<AudioClip>();
        menu->song->samples.assign(4410, 0.1f);
        menu->MenuNav = nav;
        rt.Frame(1.0 / 60);
    }
    void TearDown() override { Stores::Close(); }
    // The panel opening: the button's part, then the panel stops time.
    void Open() {
        menu->Enabled();
        Time::SetTimeScale(0);
        Time::SetFixedDeltaTime(0);
    }
    AudioSource* Music() { return pauseObject->GetComponent<AudioSource>(); }

    Runtime rt;
    Drv_Settings* settings = nullptr;
    CameraMouseOrbit* orbit = nullptr;
    AudioSource *horn = nullptr, *wiper = nullptr;
    SceneObject *nav = nullptr, *pauseObject = nullptr;
    MenuEnable* menu = nullptr;
};
} // namespace

TEST_F(PauseButton, OpeningMutesTheWorldHoldsTheOrbitAndPlaysTheMusicClosingUndoesOnlyThat) {
    Open();
    EXPECT_TRUE(horn->mute);
    EXPECT_FALSE(orbit->orbit);
    EXPECT_TRUE(nav->activeSelf());
    AudioSource* music = Music();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->clip, menu->song);
    EXPECT_TRUE(music->loop);
    EXPECT_FLOAT_EQ(music->volume, 0.7f);
    EXPECT_FALSE(music->mute);
    rt.Frame(1.0 / 60);
    EXPECT_TRUE(music->isPlaying()) << "the music plays while time stands still";

    menu->Disabled();
    rt.Frame(1.0 / 60);
    EXPECT_FALSE(horn->mute);
    EXPECT_TRUE(wiper->mute) << "a source muted before the panel opened stays muted";
    EXPECT_TRUE(orbit->orbit);
    EXPECT_FALSE(nav->activeSelf());
    EXPECT_EQ(Music(), nullptr);
}

// From 0.02 the time scale rises by 0.04 (0.06, 0.10 ... 0.98) and ends at exactly 1, the
// physics step at 0.02 s x the time scale and then at the package's step, in about 2.4 s.
TEST_F(PauseButton, TheFadeRisesInStepsToExactlyOneOverAboutTwoAndAHalfSeconds) {
    Open();
    menu->Disabled();
    std::vector<float> scales{Time::timeScale()};
    int frames = 0;
    while (menu->fading() && frames < 600) {
        if (Time::timeScale() < 1.0f) {
            EXPECT_NEAR(Time::fixedDeltaTime(), 0.02f * Time::timeScale(), 1e-5) << Time::timeScale();
        }
        rt.Frame(1.0 / 60);
        ++frames;
        if (Time::timeScale() != scales.back()) scales.push_back(Time::timeScale());
    }
    ASSERT_EQ(scales.size(), 25u);
    for (size_t i = 0; i + 1 < scales.size(); ++i) EXPECT_NEAR(scales[i], 0.06f + 0.04f * static_cast<float>(i), 1e-4);
    EXPECT_EQ(scales.back(), 1.0f);
    EXPECT_EQ(Time::fixedDeltaTime(), 0.025f);
    EXPECT_NEAR(frames / 60.0, 2.4, 0.3);
    EXPECT_FALSE(menu->fading());
}

TEST_F(PauseButton, DisabledWhileTheButtonIsHiddenChangesNothing) {
    Open();
    pauseObject->transform().parent()->gameObject().SetActive(false);
    menu->Disabled();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(horn->mute);
    EXPECT_FALSE(orbit->orbit);
}

TEST_F(PauseButton, OpeningAgainDuringTheFadeStopsItAndTheNextCloseFadesOnce) {
    Open();
    menu->Disabled();
    for (int i = 0; i < 30; ++i) rt.Frame(1.0 / 60);
    ASSERT_GT(Time::timeScale(), 0.06f);
    Open();
    for (int i = 0; i < 30; ++i) rt.Frame(1.0 / 60);
    EXPECT_EQ(Time::timeScale(), 0.0f) << "the old fade must not go on while the panel is open";
    menu->Disabled();
    float last = Time::timeScale();
    for (int i = 0; i < 600 && menu->fading(); ++i) {
        rt.Frame(1.0 / 60);
        EXPECT_LE(Time::timeScale() - last, 0.0401f) << "one fade, not two";
        last = Time::timeScale();
    }
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

// The world closing in the middle of the fade (the routine goes with the button) must not
// leave the next scene in slow motion or the world silent.
TEST_F(PauseButton, TheButtonGoingDuringTheFadeFinishesIt) {
    Open();
    menu->Disabled();
    rt.Frame(1.0 / 60);
    ASSERT_LT(Time::timeScale(), 1.0f);
    Destroy(pauseObject);
    rt.Frame(1.0 / 60);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(Time::fixedDeltaTime(), 0.025f);

    // Gone while the panel is open: what it muted is heard again.
    horn->mute = false;
    SceneObject* again = SceneObject::Create("Pause2");
    auto* m = again->AddComponent<MenuEnable>();
    m->Enabled();
    ASSERT_TRUE(horn->mute);
    Destroy(again);
    rt.Frame(1.0 / 60);
    EXPECT_FALSE(horn->mute);
}
