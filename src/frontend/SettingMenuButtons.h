#pragma once
// A control of the pause panel's settings and controls pages. `Button` names the setting;
// the control's change event (a toggle's, a slider's, a button's click) calls OnClicked,
// which applies the setting at once and stores it:
//
//   {"type": "SettingMenuButtons", "Button": "ShadowOff"}
//
// Toggle keys act only when their toggle is switched on, so of the two toggles a change in a
// group fires only the one switched on acts: "QualityLow" / "QualityMedium" / "QualityHigh",
// "ShadowOn" / "ShadowOff", "GrassOn" / "GrassOff", "BloomOn" / "BloomOff", "ColorOn" /
// "ColorOff", "Res100" / "Res75" / "Res50" (render at the native size, / 1.5, / 2),
// "ControllerButton" / "ControllerTilt" / "ControllerSteer", "GearAutomatic" / "GearManual".
// Slider keys act on every change: "Sensitivity", "Sound". The button "Time" moves the clock
// one hour on. Other keys do nothing.
#include <string>
#include <string_view>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"

namespace game {

class SettingMenuButtons : public platform::Component {
public:
    std::string Button;
    // False while the panel sets its controls from the saved values, so that setting a
    // control does not apply (or store) the setting again.
    bool triggerChange = true;

    static void Fields(platform::FieldSet<SettingMenuButtons>& f);
    void OnClicked();

    // "QualityLow", "QualityMedium" or "QualityHigh": the quality level with its materials,
    // stored. Anything else does nothing; so does "QualityHigh" in a scene without a truck.
    static void SetQuality(std::string_view quality);
};

} // namespace game
