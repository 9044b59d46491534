/*
 * Runs one-line pref commands against real preference stores and checks three things: that each
 * value type survives a set, a compare and a print, what a failed comparison reports, and how
 * malformed lines are refused. A command is split into words, handed to the command runner, and
 * judged by its ok flag and its text. The stores are reached through global state, so they must be
 * open before the first command and are closed again after each test.
 */
#include "app/PrefCommands.h"

#include "TempFolder.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Store.h"
#include "state/Prefs.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace app {
namespace {

// Splits on whitespace alone: quotes have no meaning here, and a value containing a space would
// become two value words.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

PrefCommandResult RunLine(const std::string& line) { return RunPrefCommand(Words(line)); }

class PrefCommandsTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no command runs against stores that
    // did not open.
    void SetUp() override { ASSERT_TRUE(platform::Stores::Open(dir_.Path())); }
    void TearDown() override { platform::Stores::Close(); }
    // Built before SetUp and destroyed after TearDown, so the folder object outlives the open
    // stores. Each test gets its own fixture object.
    testsupport::TempFolder dir_{"store"};
};

TEST_F(PrefCommandsTest, SetThenExpectAndPrintOnBothStores) {
    struct Case {
        const char* set;
        const char* expect;
        const char* printed;
    };
    // The three texts may spell one value differently: the bool is set as true, matched as 1 and
    // printed as true, and the float 0.1 also matches 0.1000001. Each row has its own key, so no
    // row can pass on a value left by another.
    const Case cases[] = {
        {"set pref plain int IeWrn 1", "expect pref plain int IeWrn 1", "plain int IeWrn = 1"},
        {"set pref plain float steerx 0.1", "expect pref plain float steerx 0.1000001", "plain float steerx = 0.1"},
        {"set pref plain string kl33440ddo Low", "expect pref plain string kl33440ddo Low",
         "plain string kl33440ddo = \"Low\""},
        {"set pref protected int sdfk3456kdkf34 15", "expect pref protected int sdfk3456kdkf34 15",
         "protected int sdfk3456kdkf34 = 15"},
        {"set pref protected float s5sad342kksd 1234.5", "expect pref protected float s5sad342kksd 1234.5",
         "protected float s5sad342kksd = 1234.5"},
        {"set pref protected bool acabaacoo true", "expect pref protected bool acabaacoo 1",
         "protected bool acabaacoo = true"},
        {"set pref protected long zelidegtasd3 638400000000000000", "expect pref protected long zelidegtasd3 638400000000000000",
         "protected long zelidegtasd3 = 638400000000000000"},
        {"set pref protected vector ens324oner23 1 -2 3.5", "expect pref protected vector ens324oner23 1 -2 3.5",
         "protected vector ens324oner23 = 1 -2 3.5"},
        {"set pref protected quaternion en3ss324123 0 0.7071 0 0.7071",
         "expect pref protected quaternion en3ss324123 0 0.7071 0 0.7071",
         "protected quaternion en3ss324123 = 0 0.7071 0 0.7071"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        const auto set = RunLine(c.set);
        EXPECT_TRUE(set.ok) << set.text;
        const auto expect = RunLine(c.expect);
        EXPECT_TRUE(expect.ok) << expect.text;
        // The print command is the set command without its value: "set pref plain int IeWrn 1"
        // becomes "print pref plain int IeWrn". Cutting to five words drops one value word here,
        // three for a vector and four for a quaternion.
        std::vector<std::string> printWords = Words(c.set);
        printWords[0] = "print";
        printWords.resize(5);
        const auto print = RunPrefCommand(printWords);
        EXPECT_TRUE(print.ok);
        EXPECT_EQ(print.text, c.printed);
    }
    // What the script set is what the game reads.
    EXPECT_EQ(game::Prefs::Level(), 15);
    EXPECT_EQ(game::Prefs::Quality(), "Low");
}

TEST_F(PrefCommandsTest, ExpectReportsWhatItFound) {
    ASSERT_TRUE(RunLine("set pref protected string csad2334lkkdnfnns2 Volvo").ok);
    const auto r = RunLine("expect pref protected string csad2334lkkdnfnns2 Scania");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, "protected string csad2334lkkdnfnns2 is \"Volvo\", expected \"Scania\"");
    // A key that was never set reads as 0, and the report does not say that it is absent.
    const auto absent = RunLine("expect pref plain float f33o495959ldsall3Daf 1");
    EXPECT_FALSE(absent.ok);
    EXPECT_EQ(absent.text, "plain float f33o495959ldsall3Daf is 0, expected 1");
    EXPECT_FALSE(RunLine("expect pref plain float steerx 0.1001").ok);
}

TEST_F(PrefCommandsTest, MalformedCommandsAreRefusedWithAReasonAndWriteNothing) {
    struct Case {
        const char* line;
        const char* reason;
    };
    // Value words are those after the key, the fifth word. A number must use up its whole word, so
    // 12x is refused, and 99999999999 is refused because it exceeds a 32-bit int.
    const Case cases[] = {
        {"set pref plain bool IeWrn true", "the plain store keeps int, float and string values, not bool"},
        {"set pref cloud int IeWrn 1", "unknown store \"cloud\""},
        {"set pref plain double IeWrn 1", "unknown type \"double\""},
        {"set pref plain int IeWrn 12x", "\"12x\" is not a int"},
        {"set pref plain int IeWrn 99999999999", "\"99999999999\" is not a int"},
        {"set pref protected bool IeWrn yes", "\"yes\" is not a bool"},
        {"set pref plain int IeWrn", "int takes 1 value word(s), got 0"},
        {"set pref plain int IeWrn 1 2", "int takes 1 value word(s), got 2"},
        {"set pref protected vector IeWrn 1 2", "vector takes 3 value word(s), got 2"},
        {"set pref protected vector IeWrn 1 two 3", "\"two\" is not a number"},
        {"set prefs plain int IeWrn 1", "usage: set pref plain|protected TYPE KEY VALUE"},
        {"print pref plain int IeWrn 1", "usage: print pref plain|protected TYPE KEY"},
        {"delete pref plain int IeWrn", "not a pref command"},
    };
    for (const Case& c : cases) {
        const auto r = RunLine(c.line);
        EXPECT_FALSE(r.ok) << c.line;
        // The reason only has to occur somewhere in the text, so the message may say more around
        // it.
        EXPECT_NE(r.text.find(c.reason), std::string::npos) << c.line << " -> " << r.text;
    }
    // All rows share one store, so a single look after the loop covers every row aimed at the
    // plain store.
    EXPECT_FALSE(platform::Stores::Plain().HasKey("IeWrn"));
}

} // namespace
} // namespace app
