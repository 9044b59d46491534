// The achievements page: the leaderboards and every achievement with its unlock date, as the
// game-services client holds them; and the local provider's unlock dates.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "garage/TruckList.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/services/GameServices.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Store.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "social/Achievements.h"
#include "social/AchievementsPage.h"

using namespace platform;
using game::AchievementsPage;
namespace Achievements = game::Achievements;

namespace {

constexpr std::int64_t kChristmasMorning = 1798183800; // 25 Dec 2026, 07:30 UTC

TEST(AchievementsPageDates, ReadAsDayMonthYearInUtc) {
    // 951868799 is the last second of a leap day. -43200 is noon on the day before the epoch,
    // which rounding towards zero would wrongly turn into day 0, 1 Jan 1970.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "1 Jan 1970"}, {kChristmasMorning, "25 Dec 2026"}, {951868799, "29 Feb 2000"}, {-43200, "31 Dec 1969"}};
    for (const auto& [at, text] : cases) EXPECT_EQ(AchievementsPage::DateText(at), text) << at;
}

TEST(AchievementsCatalogue, ListsEveryAchievementTheGameReportsOnce) {
    // insert reports false for a name that is already in the set, which is how a duplicate shows
    // up.
    std::set<std::string_view> names;
    for (const auto& a : Achievements::Catalogue()) {
        EXPECT_TRUE(names.insert(a.name).second) << a.name << " twice";
        EXPECT_FALSE(a.title.empty());
        EXPECT_FALSE(a.goal.empty());
    }
    for (const char* n :
         {"ontheroad", "enthusiastic", "workaholic", "newbiedriver", "traveler2", "kingoftheroads", "beginner",
          "trucker2", "expert", "businessman", "wealthy", "carelessdriver", "recklessdriver", "clumsydriver",
          game::TruckList::kAllTrucksAchievement, game::TruckList::kAllTrailersAchievement})
        EXPECT_TRUE(names.count(n)) << n;
    // Sixteen different names were each found above, so this size leaves no room for an unlisted
    // one. A new achievement needs its name in that list and a higher count here and in the page
    // tests.
    EXPECT_EQ(names.size(), 16u);
}

// Builds by hand the object tree that the page fills. The paths and names are the contract between
// the two, so a renamed object here has to match what the page looks up.
class Page : public ::testing::Test {
protected:
    void SetUp() override {
        // The store is opened before the provider that reads it. The provider gets its clock as a
        // function returning `now`, so a test moves the date by changing that field, even after
        // the provider is made.
        Stores::OpenInMemory();
        GameServices::Set(std::make_unique<LocalGameServices>([]() -> PlainStore& { return Stores::Plain(); },
                                                              [this] { return now; }));
        root = SceneObject::Create("Achievements");
        // The tree stays inactive while it is built, so the page is first filled when a test
        // switches it on, after its reports are in.
        root->SetActive(false);
        for (const char* p : {"Player", "Count", "Boards/Jobs/Score", "Boards/Distance/Score"})
            Make(root, p)->AddComponent<Text>();
        Make(root, "SignedOut");
        Make(root, "List/ScrollView/Viewport/Content")->AddComponent<RectTransform>();
        SceneObject* row = Make(root, "List/Row");
        row->AddComponent<RectTransform>();
        row->AddComponent<Image>();
        for (const char* p : {"Title", "Goal", "Date"}) Make(row, p)->AddComponent<Text>();
        Make(row, "Unlocked");
        // This hidden row stands outside Content, so the child count the tests check there covers
        // achievement rows alone.
        row->SetActive(false);
        page = root->AddComponent<AchievementsPage>();
    }
    void TearDown() override {
        // The provider goes first, since it reaches into the store and holds a pointer to this
        // fixture.
        GameServices::Set(nullptr);
        Stores::Close();
    }
    // Walks the path one name at a time, stepping into a child that exists and creating one that
    // doesn't, then returns the last. "Boards/Jobs/Score" and "Boards/Distance/Score" thus share a
    // single "Boards", and calling it twice adds nothing.
    static SceneObject* Make(SceneObject* at, const std::string& path) {
        size_t start = 0;
        for (;;) {
            const size_t end = path.find('/', start);
            const std::string name = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
            Transform* t = at->transform().Find(name);
            at = t ? &t->gameObject() : SceneObject::Create(name, &at->transform());
            if (end == std::string::npos) return at;
            start = end + 1;
        }
    }
    // Returns null for an unknown path. Tests that follow the result directly rely on the object
    // being there; TextAt is the forgiving way.
    SceneObject* At(const std::string& path) const {
        Transform* t = root->transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    }
    // A missing object or label reads as "(missing)", so a wrong path fails as a text mismatch
    // instead of a null access.
    std::string TextAt(const std::string& path) const {
        SceneObject* o = At(path);
        return o && o->GetComponent<Text>() ? o->GetComponent<Text>()->text : "(missing)";
    }
    Runtime rt;
    std::int64_t now = kChristmasMorning;
    SceneObject* root = nullptr;
    AchievementsPage* page = nullptr;
};

TEST_F(Page, ShowsTheBoardsAndEveryAchievementWithItsUnlockDate) {
    auto& s = GameServices::Current();
    s.ReportScore(14, Achievements::kCompletedJobsBoard, nullptr);
    s.ReportScore(5003, Achievements::kDistanceBoard, nullptr);
    s.ReportProgress("traveler2", 100, nullptr);
    // One day later, so the two unlocks differ in both date and order.
    now += 86400;
    s.ReportProgress("truckstacker", 100, nullptr);
    s.ReportProgress("expert", 40, nullptr); // progress short of an unlock

    root->SetActive(true); // shown: filled
    const std::string rows = "List/ScrollView/Viewport/Content/";
    EXPECT_EQ(At("List/ScrollView/Viewport/Content")->transform().childCount(), 16u);
    EXPECT_EQ(TextAt(rows + "traveler2/Title"), "Traveler");
    EXPECT_EQ(TextAt(rows + "traveler2/Date"), "Unlocked 25 Dec 2026");
    EXPECT_EQ(TextAt(rows + "truckstacker/Date"), "Unlocked 26 Dec 2026");
    EXPECT_EQ(TextAt(rows + "expert/Date"), "Locked");
    EXPECT_TRUE(At(rows + "traveler2/Unlocked")->activeSelf());
    EXPECT_FALSE(At(rows + "expert/Unlocked")->activeSelf());
    EXPECT_EQ(TextAt("Count"), "2 / 16 unlocked");
    // Earned first, the latest at the top, then the rest in the catalogue's order.
    auto y = [&](const char* name) { return At(rows + name)->GetComponent<RectTransform>()->anchoredPosition.y; };
    // Rows run downwards from 0, row n at -n times the row height. The two unlocked ones take rows
    // 0 and 1, "ontheroad" leads the fourteen locked ones at row 2, and "trailerstacker" closes
    // the list at row 15.
    EXPECT_FLOAT_EQ(y("truckstacker"), 0);
    EXPECT_FLOAT_EQ(y("traveler2"), -AchievementsPage::kRowHeight);
    EXPECT_FLOAT_EQ(y("ontheroad"), -2 * AchievementsPage::kRowHeight);
    EXPECT_FLOAT_EQ(y("trailerstacker"), -15 * AchievementsPage::kRowHeight);
    EXPECT_EQ(TextAt("Boards/Jobs/Score"), "14");
    // Only the unit is checked; how 5003 is converted or rounded is not pinned down here.
    EXPECT_NE(TextAt("Boards/Distance/Score").find(" km"), std::string::npos);
    EXPECT_FALSE(At("SignedOut")->activeSelf());
    EXPECT_EQ(TextAt("Player"), s.LocalUserName());

    // The local profile is the player's stored name once the game gives it.
    const auto registered = LocalGameServices::profileName;
    LocalGameServices::profileName = [] { return std::string("Anna"); };
    // The page is filled on being shown, so it takes off and on again to pick up the new name.
    root->SetActive(false);
    root->SetActive(true);
    EXPECT_EQ(TextAt("Player"), "Anna");
    // The hook is static and outlives this test, so it is put back. The check before it is an
    // EXPECT, which lets a failing run still get here.
    LocalGameServices::profileName = registered;

    // Shown again after another unlock: the same rows, brought up to date.
    s.ReportProgress("expert", 100, nullptr);
    root->SetActive(false);
    root->SetActive(true);
    EXPECT_EQ(At("List/ScrollView/Viewport/Content")->transform().childCount(), 16u);
    // The clock still stands at 26 December, and the earlier 40 % left no date behind.
    EXPECT_EQ(TextAt(rows + "expert/Date"), "Unlocked 26 Dec 2026");
    EXPECT_EQ(TextAt("Count"), "3 / 16 unlocked");
}

TEST_F(Page, SignedOutShowsNothingUnlockedAndSaysSo) {
    GameServices::Current().ReportProgress("ontheroad", 100, nullptr);
    // The unlock was stored while signed in, yet has to show as locked below: the page goes by the
    // current services, not by what the store remembers.
    GameServices::Set(nullptr);
    root->SetActive(true);
    EXPECT_TRUE(At("SignedOut")->activeSelf());
    EXPECT_EQ(TextAt("Count"), "0 / 16 unlocked");
    EXPECT_EQ(TextAt("Boards/Jobs/Score"), "-");
    EXPECT_EQ(TextAt("List/ScrollView/Viewport/Content/ontheroad/Date"), "Locked");
}

TEST_F(Page, AnUnlockKeepsItsFirstDateAndAnUnreadableDateIsLeftOut) {
    auto& s = GameServices::Current();
    s.ReportProgress("wealthy", 100, nullptr);
    now += 3 * 86400;
    s.ReportProgress("wealthy", 100, nullptr); // reported again (its done flag was lost): not dated again
    // The second report came three days later, so a provider that overwrote the date would give 28
    // December.
    EXPECT_EQ(s.UnlockedAt("wealthy"), kChristmasMorning);
    EXPECT_EQ(s.UnlockedAt("beginner"), std::nullopt);

    // Killed between the date and the unlock: still locked, and dated when it is reported again.
    Stores::Plain().SetString(std::string(LocalGameServices::kUnlockedPrefix) + "beginner", "12");
    EXPECT_EQ(s.UnlockedAt("beginner"), std::nullopt);
    // The leftover "12" had no unlock behind it, so this counts as the first and writes its own
    // date. Keeping the old value would have dated it twelve seconds after the epoch, 1 Jan 1970.
    s.ReportProgress("beginner", 100, nullptr);
    EXPECT_EQ(s.UnlockedAt("beginner"), now);

    // A date that does not read (edited by hand): unlocked, without a date.
    Stores::Plain().SetString(std::string(LocalGameServices::kUnlockedPrefix) + "wealthy", "soon");
    EXPECT_EQ(s.UnlockedAt("wealthy"), std::nullopt);
    root->SetActive(true);
    EXPECT_EQ(TextAt("List/ScrollView/Viewport/Content/wealthy/Date"), "Unlocked");
}

} // namespace
