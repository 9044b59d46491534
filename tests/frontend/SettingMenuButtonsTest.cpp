// The settings controls: which changes act, what each key applies at once and stores, and
// the quality levels' materials.
#include <gtest/gtest.h>

#include <memory>

#include "cockpit/Drv_MobileButtons.h"
#include "cockpit/SteeringWheel.h"
#include "frontend/SettingMenuButtons.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "platform/sky/Sky.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Store.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/vehicle/Drv_CarControllerV3.h"
#include "state/Prefs.h"

using namespace platform;
using game::Prefs;
using game::SettingMenuButtons;

namespace {
// Presses settings controls by calling OnClicked() on a component whose Button field holds a key,
// then checks both the live object it should change and the stored preference. Toggle controls act
// only when switched on, slider controls pass on their value, and the time control needs neither.
// The fixture opens an in-memory store and resets quality and volume around each test. Tests build
// just the scene objects a key needs, such as a truck, a light or gear buttons.
SceneObject* Child(SceneObject* parent, const char* name) { return SceneObject::Create(name, &parent->transform()); }

class SettingControls : public ::testing::Test {
protected:
    // Quality and volume are global, so they are reset here and again in TearDown() to keep one
    // test's change out of the next.
    void SetUp() override {
        Stores::OpenInMemory();
        QualitySettings::Reset();
        AudioListener::SetVolume(1);
    }
    void TearDown() override {
        QualitySettings::Reset();
        AudioListener::SetVolume(1);
        Stores::Close();
    }
    // Adds no Toggle or Slider; tests using a slider attach it to the returned control's object.
    SettingMenuButtons* Control(const char* key) {
        auto* c = SceneObject::Create(key)->AddComponent<SettingMenuButtons>();
        c->Button = key;
        return c;
    }
    // The state is set before a test attaches a listener, so building a control does not count as
    // a change.
    SettingMenuButtons* ToggleControl(const char* key, bool on) {
        SettingMenuButtons* c = Control(key);
        c->gameObject().AddComponent<Toggle>()->isOn = on;
        return c;
    }
    // A truck whose body and cab share materials, and a coupled trailer with one part.
    void MakeTruckAndTrailer() {
        SceneObject* truck = SceneObject::Create("Renault");
        truck->SetTag("Player");
        truck->AddComponent<Rigidbody>();
        car = truck->AddComponent<Drv_CarControllerV3>();
        SceneObject* chassis = Child(truck, "Chassis");
        // Body and head have a material each, so the checks can tell whether both were reached.
        body = std::make_shared<Material>();
        head = std::make_shared<Material>();
        Child(chassis, "Body")->AddComponent<MeshRenderer>()->sharedMaterials = {body};
        Child(chassis, "Head")->AddComponent<MeshRenderer>()->sharedMaterials = {head};
        SceneObject* trailer = SceneObject::Create("Woods");
        trailer->SetTag("Trailer");
        trailerBody = std::make_shared<Material>();
        trailerPart = std::make_shared<Material>();
        SceneObject* tb = Child(Child(trailer, "Chassis"), "Body");
        tb->AddComponent<MeshRenderer>()->sharedMaterials = {trailerBody};
        // Hangs below the trailer's body rather than beside it, so a change that stopped at the
        // body would miss this material.
        Child(tb, "Logs")->AddComponent<MeshRenderer>()->sharedMaterials = {trailerPart};
    }
    Runtime rt;
    std::shared_ptr<Material> body, head, trailerBody, trailerPart;
    Drv_CarControllerV3* car = nullptr;
};
} // namespace

// A toggle switched off in a group change, a control the panel is filling, no key or an
// unknown key: nothing is applied or stored.
TEST_F(SettingControls, OnlyASwitchedOnToggleOfAKnownKeyActs) {
    // Each of these four has one reason to be ignored: switched off, being filled by the panel, an
    // empty key, and "ShadowsOff", which is one letter away from the real "ShadowOff".
    ToggleControl("ShadowOff", false)->OnClicked();
    SettingMenuButtons* filling = ToggleControl("GrassOff", true);
    filling->triggerChange = false;
    filling->OnClicked();
    ToggleControl("", true)->OnClicked();
    ToggleControl("ShadowsOff", true)->OnClicked();
    // HasKey() tells a setting that was never written from one stored with some value, which
    // reading the value alone might not.
    EXPECT_FALSE(Stores::Plain().HasKey("ssgold334xv"));
    EXPECT_FALSE(Stores::Plain().HasKey("ssgold334grxv"));

    SceneObject* sun = Child(Child(SceneObject::Create("Assets"), "Sky Dome"), "Light");
    Light* light = sun->AddComponent<Light>();
    // Starts with shadows on, so None can only come from the click.
    light->shadows = LightShadows::Hard;
    // The same key as the first control above, but switched on, which is the difference that makes
    // it act.
    ToggleControl("ShadowOff", true)->OnClicked();
    EXPECT_EQ(light->shadows, LightShadows::None);
    EXPECT_EQ(Prefs::Shadows(), "Off");
}

// Switching a group from ShadowOn to ShadowOff fires both toggles' changes; the end state
// is the one switched on, whichever order they fire in.
TEST_F(SettingControls, AGroupChangeFiresBothTogglesAndTheOneSwitchedOnActs) {
    auto* group = SceneObject::Create("Shadows")->AddComponent<ToggleGroup>();
    SettingMenuButtons* on = ToggleControl("ShadowOn", true);
    SettingMenuButtons* off = ToggleControl("ShadowOff", false);
    int fired = 0;
    for (SettingMenuButtons* c : {on, off}) {
        Toggle* t = c->gameObject().GetComponent<Toggle>();
        t->SetGroup(group);
        // The control is captured by value because the loop variable is gone when the listener
        // runs; the counter is shared by reference and outlives the loop.
        t->onValueChanged.AddListener([c, &fired](bool) {
            ++fired;
            c->OnClicked();
        });
    }
    rt.Frame(1.0 / 60);
    off->gameObject().GetComponent<Toggle>()->SetIsOn(true);
    // One SetIsOn() gives two changes: this toggle going on and the group switching the other off.
    // OnClicked() ignores the one that is off, so "On" can't overwrite "Off".
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(Prefs::Shadows(), "Off");
    on->gameObject().GetComponent<Toggle>()->SetIsOn(true);
    // The count runs on from the first switch: 2 and 2 more.
    EXPECT_EQ(fired, 4);
    EXPECT_EQ(Prefs::Shadows(), "On");
}

TEST_F(SettingControls, QualityLevelsSetTheRuntimeLevelTheMaterialsAndTheStore) {
    // Without a truck "High" does nothing; another name never does anything.
    SettingMenuButtons::SetQuality("QualityHigh");
    SettingMenuButtons::SetQuality("QualityUltra");
    // Still the level that Reset() left, since neither call above took effect.
    EXPECT_EQ(QualitySettings::current().name, "Medium");
    EXPECT_FALSE(Stores::Plain().HasKey("kl33440ddo"));

    MakeTruckAndTrailer();
    SettingMenuButtons::SetQuality("QualityLow");
    EXPECT_EQ(QualitySettings::current().name, "Low");
    EXPECT_EQ(Prefs::Quality(), "Low");
    // The keyword and the float describe the same state and must change together: on Low the
    // keyword is on and the float 0, on High the keyword is off and the float 1.
    for (auto& m : {body, head}) {
        EXPECT_EQ(m->shader()->name, "Standard (Specular setup)");
        EXPECT_TRUE(m->IsKeywordEnabled("_SPECULARHIGHLIGHTS_OFF"));
        EXPECT_EQ(m->GetFloat("_SpecularHighlights", -1), 0.0f);
    }
    EXPECT_EQ(trailerBody->shader()->name, "Mobile/Diffuse");
    EXPECT_EQ(trailerPart->shader()->name, "Mobile/Diffuse");

    // Goes through a control this time, so the key's route to SetQuality() is covered too. It must
    // also undo what Low did to the truck and trailer materials.
    ToggleControl("QualityHigh", true)->OnClicked();
    EXPECT_EQ(QualitySettings::current().name, "High");
    EXPECT_EQ(Prefs::Quality(), "High");
    EXPECT_FALSE(body->IsKeywordEnabled("_SPECULARHIGHLIGHTS_OFF"));
    EXPECT_EQ(body->GetFloat("_SpecularHighlights", -1), 1.0f);
    EXPECT_EQ(trailerBody->shader()->name, "Standard");
}

TEST_F(SettingControls, SlidersSetTheVolumeAndTheSteeringSensitivityAtOnce) {
    // This control has no Toggle, so the switched-on rule must not stop it.
    SettingMenuButtons* sound = Control("Sound");
    sound->gameObject().AddComponent<Slider>()->value = 0.3f;
    sound->OnClicked();
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.3f);
    EXPECT_FLOAT_EQ(Prefs::Audio(), 0.3f);

    // The touch controls and their wheel take a new sensitivity while driving.
    SceneObject* controls = Child(SceneObject::Create("UI"), "Controls");
    auto* touch = controls->AddComponent<game::Drv_MobileButtons>();
    SceneObject* wheelObject = Child(Child(controls, "SteeeringWheel"), "Steering Wheel");
    wheelObject->AddComponent<RectTransform>();
    auto* wheel = wheelObject->AddComponent<game::SteeringWheel>();
    touch->steeringWheel = wheel;
    SettingMenuButtons* sensitivity = Control("Sensitivity");
    sensitivity->gameObject().AddComponent<Slider>();
    Slider* slider = sensitivity->gameObject().GetComponent<Slider>();
    slider->minValue = -1;
    // Set without notifying, so the explicit OnClicked() below is what applies the value.
    slider->SetValueWithoutNotify(0.5f);
    sensitivity->OnClicked();
    EXPECT_FLOAT_EQ(touch->sensitivity, 0.5f);
    // One slider value reaches two objects: 0.5 arrives unchanged as the touch sensitivity and
    // becomes a 170 degree limit on the wheel.
    EXPECT_FLOAT_EQ(wheel->maximumSteeringAngle, 170.0f);
    EXPECT_FLOAT_EQ(Prefs::Sensitivity(), 0.5f);
}

TEST_F(SettingControls, TheGearboxSwitchesTheTruckAndTheGearButtons) {
    MakeTruckAndTrailer();
    SceneObject* controls = Child(SceneObject::Create("UI"), "Controls");
    SceneObject* dr = Child(controls, "Gear");
    SceneObject* manual = Child(controls, "ManualGear");
    // Begins as in automatic, with Gear shown and ManualGear hidden, so the first switch has to
    // flip both.
    manual->SetActive(false);
    rt.Frame(1.0 / 60);
    ToggleControl("GearManual", true)->OnClicked();
    EXPECT_EQ(Prefs::Gear(), "Manual");
    EXPECT_FALSE(car->automaticGear);
    EXPECT_FALSE(dr->activeSelf());
    EXPECT_TRUE(manual->activeSelf());
    // Gear is inactive by now, so switching back must also reach a hidden object.
    ToggleControl("GearAutomatic", true)->OnClicked();
    EXPECT_EQ(Prefs::Gear(), "Auto");
    EXPECT_TRUE(car->automaticGear);
    EXPECT_TRUE(dr->activeSelf());
    EXPECT_FALSE(manual->activeSelf());
}

TEST_F(SettingControls, TimePressedThreeTimesMovesTheClockThreeHoursOn) {
    Sky* sky = SceneObject::Create("Sky Dome")->AddComponent<Sky>();
    // With the clock's own progress off, only the presses move it: 9.5 plus three steps of one
    // hour is 12.5.
    sky->progressTime = false;
    sky->SetHour(9.5f);
    SettingMenuButtons* time = Control("Time");
    for (int i = 0; i < 3; ++i) time->OnClicked();
    EXPECT_NEAR(sky->Hour(), 12.5f, 1e-3);
}
