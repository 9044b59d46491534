// The pause panel in the real world scene: what opening it shows and leaves alone, and the
// world coming back when it closes in awkward ways.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "cockpit/Drv_MobileButtons.h"
#include "frontend/QuickPause.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/Content.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/QualitySettings.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "social/AdsControl.h"
#include "state/Prefs.h"

using namespace platform;
using game::Prefs;
using game::QuickPause;

namespace {
class PausePanel : public ::testing::Test {
protected:
    void SetUp() override {
        Stores::OpenInMemory();
        Time::Reset();
        Screen::Reset();
        QualitySettings::Reset();
        input = rt.AddSystem(std::make_unique<InputSystem>());
        rt.AddSystem(std::make_unique<PhysicsWorld>());
        Content::Open(std::filesystem::path(LONGHAUL_SOURCE_DIR) / "content", rt);
        rt.scenes().LoadSceneImmediate("Main");
        rt.Frames(30);
        panel = QuickPause::Find();
        ASSERT_NE(panel, nullptr);
    }
    void TearDown() override {
        rt.scenes().LoadSceneImmediate("cargowaymenu"); // the facade lives across scenes
        if (game::AdsControl::instance) DestroyImmediate(&game::AdsControl::instance->gameObject());
        Content::Close();
        Stores::Close();
        Time::Reset();
    }
    template <typename T> T* At(const char* path) {
        SceneObject* o = rt.activeScene().FindIncludingInactive(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    bool IsOn(const char* path) {
        auto* t = At<Toggle>(path);
        return t && t->isOn;
    }
    Runtime rt;
    InputSystem* input = nullptr;
    QuickPause* panel = nullptr;
};
} // namespace

// The controls show the stored values, which are not applied again: the touch controls keep
// their layout and the quality level stays, until the player changes a control.
TEST_F(PausePanel, OpeningShowsTheStoredValuesWithoutApplyingThem) {
    auto* touch = At<game::Drv_MobileButtons>("UI/Controls");
    ASSERT_NE(touch, nullptr);
    ASSERT_EQ(touch->controllerType, game::Drv_MobileButtons::Wheel);
    ASSERT_EQ(QualitySettings::current().name, "High");
    Prefs::SetController(0);
    Prefs::SetQuality("Low");
    Prefs::SetXp(1600);
    Prefs::SetMoney(-2500);
    panel->Open();
    rt.Frame(1.0 / 60);
    EXPECT_TRUE(IsOn("UI/Paused/Window/Controls/Controllers/Button"));
    EXPECT_FALSE(IsOn("UI/Paused/Window/Controls/Controllers/Steering"));
    EXPECT_TRUE(IsOn("UI/Paused/Window/Settings/Quality/Low"));
    EXPECT_FALSE(IsOn("UI/Paused/Window/Settings/Quality/High"));
    EXPECT_EQ(touch->controllerType, game::Drv_MobileButtons::Wheel) << "ChangeController was called";
    EXPECT_EQ(QualitySettings::current().name, "High") << "the quality was applied again";
    EXPECT_FLOAT_EQ(At<Image>("UI/Paused/Window/Navigation/Panel/Profile/Panel/Logo/Ring")->fillAmount, 0.5f);
    EXPECT_EQ(At<Text>("UI/Paused/Window/Header/Balance")->text, "€ -2,500");

    // A change the player makes afterwards acts.
    At<Toggle>("UI/Paused/Window/Controls/Controllers/Tilt")->SetIsOn(true);
    EXPECT_EQ(touch->controllerType, game::Drv_MobileButtons::Tilt);
    EXPECT_EQ(Prefs::Controller(), 1);
}

// "Main menu" with the panel open: the menu scene must not inherit a world standing still.
TEST_F(PausePanel, LeavingTheWorldFromThePanelLeavesTimeRunning) {
    panel->Open();
    rt.Frame(1.0 / 60);
    ASSERT_EQ(Time::timeScale(), 0.0f);
    ASSERT_TRUE(At<Button>("UI/Paused/Window/Footer/Menu")->Press());
    rt.Frames(3);
    ASSERT_EQ(SceneManager::ActiveSceneIndex(), 0);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

TEST_F(PausePanel, ClosingWithThePauseButtonHiddenBringsTheWorldBackAtOnce) {
    auto* horn = At<AudioSource>("Truck/Renault/Sounds/Horn");
    ASSERT_NE(horn, nullptr);
    panel->Open();
    rt.Frame(1.0 / 60);
    ASSERT_TRUE(horn->mute);
    rt.activeScene().FindIncludingInactive("UI/Pause")->SetActive(false);
    panel->Close();
    rt.Frame(1.0 / 60);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(horn->mute);
    EXPECT_EQ(At<AudioSource>("UI/Pause"), nullptr) << "the menu music stopped";
}

// The pause button, Esc, P and a controller's Start open and close the one panel.
TEST_F(PausePanel, ThePauseButtonTheKeysAndTheControllersStartOpenAndCloseIt) {
    auto press = [&](auto inject) {
        inject(true);
        rt.Frame(1.0 / 60);
        inject(false);
        rt.Frame(1.0 / 60);
    };
    ASSERT_TRUE(At<Button>("UI/Pause")->Press());
    EXPECT_TRUE(panel->isOpen());
    press([&](bool d) { input->InjectKey(KeyCode::Escape, d); });
    EXPECT_FALSE(panel->isOpen());
    press([&](bool d) { input->InjectKey(KeyCode::P, d); });
    EXPECT_TRUE(panel->isOpen());
    press([&](bool d) { input->InjectControllerButton(0, "start", d); });
    EXPECT_FALSE(panel->isOpen());
    press([&](bool d) { input->InjectControllerButton(0, "start", d); });
    EXPECT_TRUE(panel->isOpen());
    EXPECT_EQ(Time::timeScale(), 0.0f);
}
