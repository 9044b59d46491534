// The world controller's start-up, fade-in and saving, on a small world scene.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/content/Content.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Screen.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/sky/DateTime.h"
#include "platform/sky/Sky.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Store.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "state/Prefs.h"
#include "app/ComponentLists.h"
#include "world/Init.h"

using namespace platform;
using game::Init;
using game::Prefs;

namespace {
class World : public ::testing::Test {
protected:
    void SetUp() override {
        Stores::OpenInMemory();
        Screen::Reset();
        app::RegisterGameComponents();
        Content::Open(std::filesystem::path(LONGHAUL_SOURCE_DIR) / "tests/content", rt);
    }
    void TearDown() override {
        Content::Close();
        Stores::Close();
    }
    void Open() {
        rt.scenes().LoadSceneImmediate("MiniWorld");
        rt.Frame(1.0 / 60);
        init = Init::Find();
        ASSERT_NE(init, nullptr);
    }
    SceneObject* TruckObj() { return init->truck.get(); }
    Runtime rt;
    Init* init = nullptr;
};
} // namespace

TEST_F(World, FirstStartGreetsPlacesTheDefaultTruckAndSetsNoon) {
    Open();
    SceneObject* welcome = SceneObject::Find("UI/Tutorial(Clone)/Start/Page1/Shadow/Welcome");
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(welcome->GetComponent<Text>()->text, "Welcome Guest");
    EXPECT_FALSE(Prefs::FirstRun());
    EXPECT_TRUE(Prefs::GetTruckBought("Renault"));
    EXPECT_TRUE(Prefs::GetTruckBought("CurtainSide"));
    ASSERT_NE(TruckObj(), nullptr);
    EXPECT_EQ(TruckObj()->name(), "Renault");
    EXPECT_EQ(TruckObj()->transform().parent(), &SceneObject::Find("Truck")->transform());
    EXPECT_NEAR(glm::length(TruckObj()->transform().position() - Vector3(100, 0.5f, 200)), 0, 1e-3);
    EXPECT_NEAR(TruckObj()->transform().eulerAngles().y, 90, 1e-2);
    EXPECT_EQ(Prefs::Time(), DateTime::TodayAtNoon());
    EXPECT_NEAR(init->sky->Hour(), 12, 0.05);
    EXPECT_EQ(SceneObject::Find("Truck/Camera/TrafficSpawner"), nullptr);
    EXPECT_NE(SceneObject::Find("Truck/Renault/TrafficSpawner"), nullptr) << "the traffic follows the truck";
    // Sections are off after start; the whole map was on for the capture before.
    EXPECT_FALSE(SceneObject::Find("Map")->transform().Find("Highway1")->gameObject().activeSelf());
    EXPECT_TRUE(init->isMapSet);
}

TEST_F(World, SavedPoseRulesZeroAndNonFinite) {
    struct Case {
        Vector3 saved;
        Vector3 expected;
    } cases[] = {
        {{0, 0, 0}, {100, 0.5f, 200}},            // exactly zero: no saved position
        {{12, 1, -40}, {12, 1, -40}},             // a real one
        {{NAN, 1, 2}, {100, 0.5f, 200}},          // not a number: spawn point, value kept
    };
    for (const auto& c : cases) {
        Prefs::SetLastPosition(c.saved);
        Prefs::SetLastRotation(Euler(0, 45, 0));
        Open();
        EXPECT_NEAR(glm::length(TruckObj()->transform().position() - c.expected), 0, 1e-3) << c.saved.x;
        Vector3 still = Prefs::LastPosition();
        if (std::isnan(c.saved.x)) {
            EXPECT_TRUE(std::isnan(still.x)) << "a bad saved value is not overwritten";
        }
    }
}

TEST_F(World, PausingSavesThePoseClockAndFuelOnlyInTheWorld) {
    Open();
    TruckObj()->transform().SetPositionAndRotation({7, 2, 9}, Euler(0, 30, 0));
    SceneObject::Find("UI/DashBoard/Fuel/Radial")->GetComponent<Image>()->fillAmount = 0.4f;
    init->sky->SetHour(18);
    rt.SendApplicationPause(true);
    EXPECT_EQ(Prefs::LastPosition(), Vector3(7, 2, 9));
    EXPECT_NEAR(Angle(Prefs::LastRotation(), Euler(0, 30, 0)), 0, 1e-2);
    EXPECT_FLOAT_EQ(Prefs::Fuel(), 0.4f);
    EXPECT_EQ(Prefs::Time(), init->sky->Ticks());

    // Anywhere else the same component saves nothing.
    rt.scenes().LoadSceneImmediate("Test");
    auto* cam = SceneObject::Create("Cam");
    cam->SetTag("MainCamera");
    cam->AddComponent<Init>();
    Prefs::SetLastPosition({1, 1, 1});
    rt.SendApplicationPause(true);
    EXPECT_EQ(Prefs::LastPosition(), Vector3(1, 1, 1));
}

TEST_F(World, JobWithoutTrailerTemplateIsDropped) {
    Prefs::Job::SetJobID(77);
    Prefs::Job::SetName("Spaceship");
    Open();
    EXPECT_EQ(Prefs::Job::JobID(), 0);
    ASSERT_NE(TruckObj(), nullptr) << "the world still opens";
}

TEST_F(World, UnknownTruckFallsBackWithoutOverwritingTheSave) {
    Prefs::SetCurrentTruck("Tractor9000");
    LogCapture log;
    Open();
    ASSERT_NE(TruckObj(), nullptr);
    EXPECT_EQ(Prefs::CurrentTruck(), "Tractor9000");
    EXPECT_TRUE(log.Contains("Tractor9000"));
}

TEST_F(World, ManualGearLayoutAndResolution) {
    Prefs::SetGear("Manual");
    Prefs::SetController(1);
    Stores::Plain().SetInt("width", 1080);
    Stores::Plain().SetInt("height", 2340);
    Prefs::SetResolution(2);
    Open();
    auto* down = SceneObject::Find("UI/Controls/ManualGear/Down")->GetComponent<RectTransform>();
    EXPECT_NEAR(down->anchoredPosition.x, -119.1f, 1e-4);
    EXPECT_NEAR(down->anchoredPosition.y, 121.2f, 1e-4);
    EXPECT_EQ(down->sizeDelta, Vector2(148, 85));
    EXPECT_FALSE(SceneObject::Find("UI/Controls/Gear"));
    EXPECT_EQ(Screen::width(), 1170) << "portrait numbers are rendered landscape";
    EXPECT_EQ(Screen::height(), 540);
}

TEST_F(World, FadeInRemovesTheOverlay) {
    Open();
    SceneObject* overlay = SceneObject::Find("UI/Transition");
    ASSERT_NE(overlay, nullptr);
    rt.Frames(60, 1.0 / 60);
    EXPECT_FALSE(init->isLoaded);
    EXPECT_LT(init->clor, 0.5f);
    rt.Frames(200, 1.0 / 60);
    EXPECT_TRUE(init->isLoaded);
    EXPECT_EQ(SceneObject::Find("UI/Transition"), nullptr);
}

TEST_F(World, IntroHidesTheDashboardFliesTheCameraAndWarnsOnce) {
    Open();
    init->startAnimate = true;
    init->SetStartAnim();
    EXPECT_TRUE(SceneObject::Find("UI/StartEngine"));
    auto* rpm = SceneObject::Find("UI/DashBoard/RPM")->GetComponent<RectTransform>();
    EXPECT_FLOAT_EQ(rpm->anchoredPosition.y, -350);
    EXPECT_EQ(SceneObject::Find("UI/DashBoard/Fuel")->transform().localScale(), Vector3(0));
    // The camera drifts towards its point beside the cab while waiting for the start.
    const Vector3 before = init->transform().position();
    rt.Frames(60, 1.0 / 60);
    EXPECT_LT(Distance(init->transform().position(), init->animateTo), Distance(before, init->animateTo));
    EXPECT_FALSE(init->isCamActivated);

    init->StartEngine();
    EXPECT_FALSE(SceneObject::Find("UI/StartEngine"));
    rt.Frames(70, 1.0 / 60); // the cab shakes for a second
    EXPECT_TRUE(init->isEngineStarted);
    rt.Frames(600, 1.0 / 60);
    EXPECT_TRUE(init->isCamActivated);
    EXPECT_FLOAT_EQ(rpm->anchoredPosition.y, 40) << "revealed back to where the scene put it";
    EXPECT_EQ(SceneObject::Find("UI/DashBoard/Fuel")->transform().localScale(), Vector3(1));
    EXPECT_TRUE(SceneObject::Find("UI/Warn"));
    EXPECT_EQ(Stores::Plain().GetInt("IeWrn"), 1);
    // Ten metres behind the truck, level with it.
    EXPECT_NEAR(Distance(init->transform().position(), TruckObj()->transform().position()), 10.1f, 0.8f);
}

TEST_F(World, NightSwitchesTheSunOffAndKeepsSomeReflection) {
    Open();
    init->sky->SetHour(2);
    init->_UpdateReflectionIntensity();
    EXPECT_FALSE(init->sky->DirectionalLight()->enabled());
    EXPECT_GE(RenderSettings::reflectionIntensity, 0.25f);
    init->sky->SetHour(12);
    init->_UpdateReflectionIntensity();
    EXPECT_TRUE(init->sky->DirectionalLight()->enabled());
    EXPECT_GT(RenderSettings::reflectionIntensity, 0.9f);
}

TEST_F(World, PostEffectsPickTheSkysColourRange) {
    Open();
    struct Case { bool grading, bloom; SkyColorRange before, after; } cases[] = {
        {false, true, SkyColorRange::Auto, SkyColorRange::LDR},
        {true, false, SkyColorRange::Auto, SkyColorRange::HDR},
        {true, true, SkyColorRange::LDR, SkyColorRange::HDR},
        {false, false, SkyColorRange::HDR, SkyColorRange::HDR}, // both off: left as it was
    };
    for (const auto& c : cases) {
        Prefs::SetColorGrading(c.grading);
        Prefs::SetBloom(c.bloom);
        init->sky->colorRange = c.before;
        init->_setPostEffects();
        EXPECT_EQ(init->sky->colorRange, c.after) << c.grading << c.bloom;
    }
}
