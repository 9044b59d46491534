/*
 * Reads a setting from Prefs afresh on each call, checks it against the accepted values and
 * returns either the stored value or a fixed default. Nothing is cached, so a newly picked value
 * counts from the next call. The on/off settings share OnOff, and rejected values go through
 * ReportOnce, whose set of reported pairs is the only state kept here.
 */
#include "state/SettingValues.h"

#include <cmath>
#include <set>
#include <string_view>
#include <utility>

#include "platform/core/Log.h"
#include "state/Prefs.h"

namespace game {

namespace {
// Once for each setting and stored value: the panel reads the settings every time it opens.
void ReportOnce(std::string_view setting, const std::string& stored, std::string_view values, std::string_view used) {
    static std::set<std::pair<std::string, std::string>> reported;
    // The second member is false when the pair is already in the set, so a repeated read logs
    // nothing. A different bad text is a new pair: quality "Ultra" and later "Max" give one
    // warning each.
    if (!reported.emplace(std::string(setting), stored).second) return;
    platform::Log::Warning("settings: the stored ", setting, " ", stored, " is none of ", values, "; ", used,
                           " is used until the player picks one");
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

std::string Number(float v) { return platform::Log::Concat(v); }

// "On" -> true, "Off" -> false, anything else -> the default, reported.
bool OnOff(std::string_view setting, const std::string& stored, bool fallback) {
    if (stored == "On") return true;
    if (stored == "Off") return false;
    ReportOnce(setting, Quoted(stored), "\"On\", \"Off\"", fallback ? "\"On\"" : "\"Off\"");
    return fallback;
}
} // namespace

std::string SettingValues::Quality() {
    std::string q = Prefs::Quality();
    if (q == "Low" || q == "Medium" || q == "High") return q;
    ReportOnce("quality", Quoted(q), "\"Low\", \"Medium\", \"High\"", "\"High\"");
    return "High";
}

bool SettingValues::Shadows() { return OnOff("shadows", Prefs::Shadows(), true); }
bool SettingValues::Grass() { return OnOff("grass", Prefs::Grass(), true); }
// Takes the text, not Prefs::Bloom(): the boolean reads any unknown text as false, so a bad value
// would look like "Off" and go unreported.
bool SettingValues::Bloom() { return OnOff("bloom", Prefs::BloomText(), false); }
bool SettingValues::ColorGrading() { return OnOff("colour grading", Prefs::ColorGradingText(), false); }

float SettingValues::Audio() {
    const float v = Prefs::Audio();
    if (v >= 0.0f && v <= 1.0f) return v; // false for NaN
    ReportOnce("volume", Number(v), "0 to 1", "1");
    return 1.0f;
}

float SettingValues::Sensitivity() {
    const float v = Prefs::Sensitivity();
    // Both ends are accepted; NaN fails both comparisons and so gets the default.
    if (v >= kSensitivityMin && v <= kSensitivityMax) return v;
    ReportOnce("steering sensitivity", Number(v), "-1 to 1", "0");
    return 0.0f;
}

int SettingValues::Controller() {
    const int v = Prefs::Controller();
    if (v >= 0 && v <= 2) return v;
    ReportOnce("control layout", std::to_string(v), "0 (buttons), 1 (tilt), 2 (wheel)", "2 (wheel)");
    return 2;
}

bool SettingValues::AutomaticGear() {
    const std::string g = Prefs::Gear();
    if (g == "Auto") return true;
    if (g == "Manual") return false;
    ReportOnce("gearbox", Quoted(g), "\"Auto\", \"Manual\"", "\"Auto\"");
    return true;
}

} // namespace game
