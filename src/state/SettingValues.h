#pragma once
// The player's settings as the game applies them. Each setting has a few values (a quality
// "Low", "Medium" or "High", a volume from 0 to 1); a stored value that is none of them (a
// quality "Ultra", a volume 7, a sensitivity that is not a number, shadows "Maybe") reads as
// the setting's default and is reported once in the log. Nothing is written here: the stored
// value stays as it is until the player picks a new one on the settings page.
//
// Prefs gives the stored values as they are; this is what the world start-up, the touch
// controls and the settings page use.
#include <string>

namespace game {

class SettingValues {
public:
    // "Low", "Medium" or "High"; default "High".
    static std::string Quality();
    // "On" / "Off" settings as booleans: shadows and grass default to on, bloom and colour
    // grading to off.
    static bool Shadows();
    static bool Grass();
    static bool Bloom();
    static bool ColorGrading();
    // Master volume, 0..1; default 1.
    static float Audio();
    // Steering sensitivity, kSensitivityMin..kSensitivityMax (the settings slider's range);
    // default 0.
    static float Sensitivity();
    static constexpr float kSensitivityMin = -1.0f;
    static constexpr float kSensitivityMax = 1.0f;
    // Steering layout 0 buttons, 1 tilt, 2 wheel; default 2.
    static int Controller();
    // "Auto" (true) or "Manual" gearbox; default "Auto".
    static bool AutomaticGear();
};

} // namespace game
