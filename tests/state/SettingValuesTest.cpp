// The stored settings as the game applies them: good values as stored, anything else the
// setting's default with one log line, and nothing written back.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "platform/core/Log.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Store.h"
#include "state/Prefs.h"
#include "state/SettingValues.h"

using namespace platform;
using game::Prefs;
using game::SettingValues;

namespace {
// In-memory stores are enough here, as no test reopens them. Each test starts with empty stores,
// but the record of what was already reported lives for the whole run and is not reset by this
// fixture.
class StoredSettings : public ::testing::Test {
protected:
    void SetUp() override { Stores::OpenInMemory(); }
    void TearDown() override { Stores::Close(); }
};

// Gives the switches the same string form as the other settings, so that one table can hold them
// all.
std::string Text(bool b) { return b ? "true" : "false"; }
} // namespace

// Shadows, grass and the gearbox are saved as texts but come out of SettingValues as booleans; the
// others keep their type.
TEST_F(StoredSettings, AFreshInstallReadsTheDefaults) {
    EXPECT_EQ(SettingValues::Quality(), "High");
    EXPECT_TRUE(SettingValues::Shadows());
    EXPECT_TRUE(SettingValues::Grass());
    EXPECT_FALSE(SettingValues::Bloom());
    EXPECT_FALSE(SettingValues::ColorGrading());
    EXPECT_EQ(SettingValues::Audio(), 1.0f);
    EXPECT_EQ(SettingValues::Sensitivity(), 0.0f);
    EXPECT_EQ(SettingValues::Controller(), 2);
    EXPECT_TRUE(SettingValues::AutomaticGear());
}

// Picks values that are easily taken for missing or bad ones: a volume of 0, a sensitivity of -1
// and a layout of 0 are all valid and must not be replaced by the defaults.
TEST_F(StoredSettings, StoredValuesOfTheirSettingAreUsedAsTheyAre) {
    Prefs::SetQuality("Low");
    Prefs::SetShadows("Off");
    Prefs::SetGrass("Off");
    Prefs::SetBloom(true);
    Prefs::SetColorGrading(true);
    Prefs::SetAudio(0.0f);
    Prefs::SetSensitivity(-1.0f);
    Prefs::SetController(0);
    Prefs::SetGear("Manual");
    // Created after the writes, so it catches what the reads log. The empty text at the end shows
    // that good values are accepted without a report.
    LogCapture log;
    EXPECT_EQ(SettingValues::Quality(), "Low");
    EXPECT_FALSE(SettingValues::Shadows());
    EXPECT_FALSE(SettingValues::Grass());
    EXPECT_TRUE(SettingValues::Bloom());
    EXPECT_TRUE(SettingValues::ColorGrading());
    EXPECT_EQ(SettingValues::Audio(), 0.0f);
    EXPECT_EQ(SettingValues::Sensitivity(), -1.0f);
    EXPECT_EQ(SettingValues::Controller(), 0);
    EXPECT_FALSE(SettingValues::AutomaticGear());
    EXPECT_EQ(log.Text(), "");
}

// Each bad value reads as the default, is reported once however often it is read, and
// stays stored. (Reports are once per value for the whole run: the values here are used by
// no other test of this program.)
TEST_F(StoredSettings, BadStoredValuesReadAsTheDefaultReportedOnceAndStayStored) {
    // Not equal even to itself, so its row checks the stored value with isnan instead of a
    // comparison.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Read turns the setting into text and expected is built the same way, for example with
    // std::to_string(1.0f), so the comparison does not depend on how floats are printed. The bloom
    // row writes by key, because SetBloom can store nothing but "On" or "Off". The grass row shows
    // that "off" is not understood as off: it is a bad text and gives the default, true.
    struct Case {
        const char* what;
        std::function<void()> store;
        std::function<std::string()> read; // the value the game uses
        std::string expected;
        std::function<bool()> stillStored;
    } cases[] = {
        {"quality \"Ultra\"", [] { Prefs::SetQuality("Ultra"); }, [] { return SettingValues::Quality(); }, "High",
         [] { return Prefs::Quality() == "Ultra"; }},
        {"shadows \"Maybe\"", [] { Prefs::SetShadows("Maybe"); }, [] { return Text(SettingValues::Shadows()); }, "true",
         [] { return Prefs::Shadows() == "Maybe"; }},
        {"grass \"off\"", [] { Prefs::SetGrass("off"); }, [] { return Text(SettingValues::Grass()); }, "true",
         [] { return Prefs::Grass() == "off"; }},
        {"bloom \"on\"", [] { Stores::Plain().SetString("seklsln34x4blm4", "on"); },
         [] { return Text(SettingValues::Bloom()); }, "false",
         [] { return Stores::Plain().GetString("seklsln34x4blm4") == "on"; }},
        {"volume 7", [] { Prefs::SetAudio(7); }, [] { return std::to_string(SettingValues::Audio()); },
         std::to_string(1.0f), [] { return Prefs::Audio() == 7; }},
        {"volume nan", [nan] { Prefs::SetAudio(nan); }, [] { return std::to_string(SettingValues::Audio()); },
         std::to_string(1.0f), [] { return std::isnan(Prefs::Audio()); }},
        {"steering sensitivity -inf", [] { Prefs::SetSensitivity(-std::numeric_limits<float>::infinity()); },
         [] { return std::to_string(SettingValues::Sensitivity()); }, std::to_string(0.0f),
         [] { return std::isinf(Prefs::Sensitivity()); }},
        {"steering sensitivity 3", [] { Prefs::SetSensitivity(3); },
         [] { return std::to_string(SettingValues::Sensitivity()); }, std::to_string(0.0f),
         [] { return Prefs::Sensitivity() == 3; }},
        {"steering layout 9", [] { Prefs::SetController(9); },
         [] { return std::to_string(SettingValues::Controller()); }, "2", [] { return Prefs::Controller() == 9; }},
        {"gearbox \"auto\"", [] { Prefs::SetGear("auto"); }, [] { return Text(SettingValues::AutomaticGear()); },
         "true", [] { return Prefs::Gear() == "auto"; }},
    };
    // The rows share one store, and later rows overwrite earlier ones, as volume nan does with
    // volume 7. Each row is therefore stored, read and checked within its own pass.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.store();
        LogCapture log;
        EXPECT_EQ(c.read(), c.expected);
        // The second read must give the default again without adding a line to the log, which the
        // count of 1 below confirms.
        EXPECT_EQ(c.read(), c.expected);
        EXPECT_EQ(log.Count("settings: the stored "), 1) << log.Text();
        // Looks at the value beneath SettingValues, to show that reading did not repair it in the
        // store.
        EXPECT_TRUE(c.stillStored());
    }
}
