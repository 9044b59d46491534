/*
 * Turns a change of one control into an effect in the running scene and, for most settings, a
 * stored value. OnClicked looks Button up in a table that pairs each toggle key with a function,
 * and handles the sliders and the clock button itself. The helpers look up the world controller,
 * the touch controls and the player's vehicle anew for each change and do without those the scene
 * lacks.
 */
#include "frontend/SettingMenuButtons.h"

#include "cockpit/Drv_MobileButtons.h"
#include "cockpit/SteeringWheel.h"
#include "platform/audio/AudioListener.h"
#include "platform/content/Fields.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/PostEffects.h"
#include "platform/sky/Sky.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/vehicle/Drv_CarControllerV3.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "state/Prefs.h"
#include "world/GraphicsSettings.h"
#include "world/Init.h"

using namespace platform;

namespace game {

namespace {
Drv_MobileButtons* TouchControls() {
    SceneObject* controls = SceneObject::Find("UI/Controls");
    return controls ? controls->GetComponent<Drv_MobileButtons>() : nullptr;
}

// Takes no values: the branch without a world controller reads them from Prefs, so a caller must
// store the new setting first, as the bloom and color entries do.
void ApplyPostEffects() {
    // The world controller owns the post effects; a scene without one still gets them.
    if (Init* init = Init::Find()) {
        init->_setPostEffects();
    } else {
        PostEffects::SetBloom(Prefs::Bloom());
        PostEffects::SetColorGrading(Prefs::ColorGrading());
    }
}

// A larger divisor gives a coarser picture: 1.5 renders a 1920-wide screen at 1280.
// OnSettingsEnable picks the toggle to show by comparing with exactly 1, 1.5 and 2, so a new step
// needs a case there too.
void SetResolution(float divisor) {
    if (Init* init = Init::Find()) init->SetResolution(divisor);
}

// The stored word matters: TruckChange compares it with "Auto" to set the gearbox of a newly
// chosen truck.
void SetGear(bool automatic) {
    Prefs::SetGear(automatic ? "Auto" : "Manual");
    if (Drv_CarControllerV3* car = FindPlayerVehicle()) car->automaticGear = automatic;
    if (SceneObject* controls = SceneObject::Find("UI/Controls")) {
        // The D/R selector with the automatic gearbox, the up and down buttons with the manual one.
        if (Transform* g = controls->transform().Find("Gear")) g->gameObject().SetActive(automatic);
        if (Transform* m = controls->transform().Find("ManualGear")) m->gameObject().SetActive(!automatic);
    }
}

void SetSensitivity(float value) {
    // Stored before the lookup, so the value is kept even in a scene without touch controls.
    Prefs::SetSensitivity(value);
    if (Drv_MobileButtons* touch = TouchControls()) {
        touch->sensitivity = value;
        if (touch->steeringWheel) touch->steeringWheel->SetChanges();
    }
}

void OneHourOn() {
    // The hour is simply raised, 23 giving 24, so any wrap at midnight is left to Sky. The new
    // time is not stored here.
    Sky* sky = Runtime::Current().activeScene().FindObjectOfType<Sky>();
    if (sky) sky->SetHour(sky->Hour() + 1);
}

// The functions are lambdas without captures, which convert to plain pointers and let the table be
// constexpr.
struct ToggleKey {
    const char* key;
    void (*apply)();
};
// clang-format off
constexpr ToggleKey kToggleKeys[] = {
    {"QualityLow", [] { SettingMenuButtons::SetQuality("QualityLow"); }},
    {"QualityMedium", [] { SettingMenuButtons::SetQuality("QualityMedium"); }},
    {"QualityHigh", [] { SettingMenuButtons::SetQuality("QualityHigh"); }},
    {"ShadowOn", [] { GraphicsSettings::ApplyShadows(true); Prefs::SetShadows("On"); }},
    {"ShadowOff", [] { GraphicsSettings::ApplyShadows(false); Prefs::SetShadows("Off"); }},
    {"GrassOn", [] { Prefs::SetGrass("On"); GraphicsSettings::ApplyGrass(true); }},
    {"GrassOff", [] { Prefs::SetGrass("Off"); GraphicsSettings::ApplyGrass(false); }},
    {"BloomOn", [] { Prefs::SetBloom(true); ApplyPostEffects(); }},
    {"BloomOff", [] { Prefs::SetBloom(false); ApplyPostEffects(); }},
    {"ColorOn", [] { Prefs::SetColorGrading(true); ApplyPostEffects(); }},
    {"ColorOff", [] { Prefs::SetColorGrading(false); ApplyPostEffects(); }},
    {"Res100", [] { SetResolution(1.0f); }},
    {"Res75", [] { SetResolution(1.5f); }},
    {"Res50", [] { SetResolution(2.0f); }},
    {"ControllerButton", [] { if (auto* t = TouchControls()) t->ChangeController(Drv_MobileButtons::Buttons); }},
    {"ControllerTilt", [] { if (auto* t = TouchControls()) t->ChangeController(Drv_MobileButtons::Tilt); }},
    {"ControllerSteer", [] { if (auto* t = TouchControls()) t->ChangeController(Drv_MobileButtons::Wheel); }},
    {"GearAutomatic", [] { SetGear(true); }},
    {"GearManual", [] { SetGear(false); }},
};
// clang-format on
} // namespace

void SettingMenuButtons::Fields(FieldSet<SettingMenuButtons>& f) {
    f("Button", &SettingMenuButtons::Button)("triggerChange", &SettingMenuButtons::triggerChange);
    f.Method("OnClicked", &SettingMenuButtons::OnClicked);
}

void SettingMenuButtons::OnClicked() {
    if (!triggerChange || Button.empty()) return;
    for (const ToggleKey& k : kToggleKeys) {
        if (Button != k.key) continue;
        // The toggle that switches off in the same change does nothing.
        if (auto* toggle = gameObject().GetComponent<Toggle>(); toggle && !toggle->isOn) return;
        k.apply();
        return;
    }
    // Sliders have no on or off state to test, so each change is applied and stored, also the
    // steps in the middle of a drag.
    if (Button == "Sensitivity" || Button == "Sound") {
        auto* slider = gameObject().GetComponent<Slider>();
        if (!slider) return;
        if (Button == "Sensitivity") {
            SetSensitivity(slider->value);
        } else {
            AudioListener::SetVolume(slider->value);
            Prefs::SetAudio(slider->value);
        }
        return;
    }
    if (Button == "Time") OneHourOn();
}

// Turns the key into the short name that is stored, "QualityLow" into "Low". OnSettingsEnable uses
// that name to find the toggle, and TruckChange tests for "Low".
void SettingMenuButtons::SetQuality(std::string_view quality) {
    std::string_view level;
    if (quality == "QualityLow") level = "Low";
    else if (quality == "QualityMedium") level = "Medium";
    else if (quality == "QualityHigh") level = "High";
    else return;
    // Stored only when the level was really applied, so a refused one does not show as chosen when
    // the panel next opens.
    if (GraphicsSettings::ApplyQuality(level)) Prefs::SetQuality(level);
}

} // namespace game
