// The reporting rule and the local game-services provider.
#include <gtest/gtest.h>

#include "platform/services/GameServices.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Store.h"
#include "social/Achievements.h"
#include "state/Prefs.h"

using namespace platform;
using game::Prefs;
namespace Achievements = game::Achievements;

namespace {

// Runs the reporting rule against a real local provider over an in-memory store, so a test can
// compare the provider's progress with the done flags kept beside it.
class Standing : public ::testing::Test {
protected:
    void SetUp() override {
        Stores::OpenInMemory();
        GameServices::Set(std::make_unique<LocalGameServices>([]() -> PlainStore& { return Stores::Plain(); }));
    }
    void TearDown() override {
        GameServices::Set(nullptr);
        Stores::Close();
    }
    // Asks the provider rather than the done flags, so a flag set without a report doesn't count;
    // 100 is a full unlock.
    static bool Unlocked(std::string_view name) { return GameServices::Current().Progress(name) >= 100; }
};

TEST_F(Standing, AFirstDeliveryAtLevelTwelveUnlocksFourAtOnce) {
    Prefs::SetLevel(12);
    Prefs::SetCompetedJobs(1);
    Prefs::SetDistanceDriven(470);
    Achievements::ReportStanding();
    for (const char* n : {"ontheroad", "beginner", "trucker2", "expert"}) EXPECT_TRUE(Unlocked(n)) << n;
    for (const char* n : {"enthusiastic", "newbiedriver", "businessman"}) EXPECT_FALSE(Unlocked(n)) << n;
    // A successful report also leaves a done flag of 1 in the plain store, separate from the
    // provider's own progress.
    EXPECT_EQ(Stores::Plain().GetInt("oyna52ma34bilader"), 1);
    EXPECT_EQ(GameServices::Current().BestScore(Achievements::kCompletedJobsBoard), 1);
    EXPECT_EQ(GameServices::Current().BestScore(Achievements::kDistanceBoard), 470);
}

TEST_F(Standing, ADoneFlagIsNotReportedAgainAndSignedOutReportsNothing) {
    // The result tells whether a report was sent, not whether it was accepted: true at first,
    // false once the flag is set, and true again below with nobody signed in.
    EXPECT_TRUE(Achievements::Report("traveler2", "asd223l23llosmn2saetr"));
    EXPECT_FALSE(Achievements::Report("traveler2", "asd223l23llosmn2saetr"));

    GameServices::Set(nullptr); // nobody signed in
    Prefs::SetCompetedJobs(60);
    Achievements::ReportStanding();
    EXPECT_EQ(Stores::Plain().GetInt("asds323fftgyaner"), 0);
    EXPECT_FALSE(Stores::Plain().HasKey("services.leaderboard.completedjobs"));
    // A report that fails leaves the flag for the next time.
    EXPECT_TRUE(Achievements::Report("workaholic", "asds323fftgyaner"));
    EXPECT_EQ(Stores::Plain().GetInt("asds323fftgyaner"), 0);
}

TEST_F(Standing, TheLocalProviderKeepsTheBestScoreAndProgressNeverGoesBack) {
    auto& s = GameServices::Current();
    s.ReportScore(30, "board", nullptr);
    s.ReportScore(10, "board", nullptr);
    EXPECT_EQ(s.BestScore("board"), 30);
    s.ReportProgress("a", 60, nullptr);
    s.ReportProgress("a", 20, nullptr);
    EXPECT_DOUBLE_EQ(s.Progress("a"), 60);
    // Starts as true, so finding false proves that the callback ran, and before ReportProgress
    // returned.
    bool answer = true;
    // NaN compares false with every number, so a plain "less than the old value" test would let it
    // through.
    s.ReportProgress("a", std::numeric_limits<double>::quiet_NaN(), [&](bool ok) { answer = ok; });
    EXPECT_FALSE(answer);
}

} // namespace
