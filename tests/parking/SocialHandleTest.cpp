// The parking menu's controller: its default keys, the money and counters it shows, and
// the rating gate in front of the monster levels.
#include <gtest/gtest.h>

#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/UrlOpener.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Store.h"
#include "platform/ui/Text.h"
#include "parking/socialhandle.h"
#include "state/Prefs.h"

using namespace platform;
using game::Prefs;
using game::socialhandle;

namespace {
// Checks the menu controller by building a stand-alone handle with its labels and panels and
// reading back texts, active flags, stored keys and requested links. Make runs the first frame, so
// whatever the handle should find at its start, such as counters, money or the time scale, has to
// be set before that call. The link requests are kept outside the fixture and are cleared for each
// test.
class ParkingMenu : public ::testing::Test {
protected:
    void SetUp() override {
        Stores::OpenInMemory();
        Time::Reset();
        UrlOpener::ClearRequests();
    }
    void TearDown() override {
        Stores::Close();
        Time::Reset();
    }
    // May be called twice in a test: the members then point at the new objects, while the earlier
    // ones stay in the scene. The monster and rating panels start hidden and the hint and menu
    // shown, so a check for the opposite proves a change.
    socialhandle* Make() {
        auto label = [](const char* n) { return SceneObject::Create(n)->AddComponent<Text>(); };
        monster = SceneObject::Create("Monster");
        monster->SetActive(false);
        rate = SceneObject::Create("RateNow");
        rate->SetActive(false);
        info = SceneObject::Create("Info");
        menu = SceneObject::Create("Menu");
        auto* h = SceneObject::Create("Handle")->AddComponent<socialhandle>();
        h->Monsterlvl = monster;
        h->ratenow = rate;
        h->monsterlevelinfo = info;
        h->mainmenu = menu;
        h->amount = money = label("Money");
        h->cargodelivery = cargo = label("Cargo");
        h->busparking = label("Bus");
        h->russianparking = label("Russian");
        h->monsterparking = label("MonsterCount");
        h->sampleURL = "https://longhaul-game.example.com/store";
        rt.Frame(1.0 / 60);
        return h;
    }
    Runtime rt;
    SceneObject *monster = nullptr, *rate = nullptr, *info = nullptr, *menu = nullptr;
    Text *money = nullptr, *cargo = nullptr;
};
} // namespace

TEST_F(ParkingMenu, StartCreatesTheKeysAndShowsMoneyAndCounters) {
    Stores::Plain().SetInt("cargojobs", 4);
    Prefs::SetMoney(12345.9f);
    // Stopped on purpose, so that the check for 1 shows the menu starting the clock again.
    Time::SetTimeScale(0);
    Make();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(Stores::Plain().GetInt("vehicleselection"), 1);
    for (const char* key : {"busparkingjobs", "russianparkingjobs", "monsterparkingjobs"})
        EXPECT_EQ(Stores::Plain().GetInt(key, -1), 0) << key;
    // A counter that already exists keeps its value; only missing keys are created with 0.
    EXPECT_EQ(cargo->text, "4");
    // The fraction is cut off and not rounded: 12345.9 shows as 12345, not 12346.
    EXPECT_EQ(money->text, "12345");
    EXPECT_TRUE(info->activeSelf()) << "not rated yet";
    Prefs::SetMoney(20000);
    rt.Frame(1.0 / 60);
    // The label follows the money from frame to frame, not just at the start.
    EXPECT_EQ(money->text, "20000");
}

TEST_F(ParkingMenu, TheMonsterLevelsOpenOnlyAfterRating) {
    socialhandle* h = Make();
    h->unlockmonster();
    EXPECT_TRUE(rate->activeSelf());
    EXPECT_FALSE(monster->activeSelf());
    EXPECT_TRUE(menu->activeSelf());
    // From here on the player counts as having rated, so the same call that was turned away above
    // now opens the levels.
    h->showratepopup();
    h->unlockmonster();
    EXPECT_TRUE(monster->activeSelf());
    EXPECT_FALSE(menu->activeSelf());
    // Rated: the hint is gone at the next start.
    Make();
    // This is the hint made by the second Make; it was created active, so the new handle has
    // hidden it.
    EXPECT_FALSE(info->activeSelf());
}

TEST_F(ParkingMenu, LinksOpenWithoutRewardAndAStoreAddressThatIsNotHttpsIsRefused) {
    socialhandle* h = Make();
    const float before = Prefs::Money();
    h->facebook();
    h->insta();
    h->youtube();
    h->rategame();
    EXPECT_EQ(UrlOpener::Requests().size(), 4u);
    EXPECT_EQ(Prefs::Money(), before);
    UrlOpener::ClearRequests();
    h->sampleURL = "http://longhaul-game.example.com/store";
    h->rategame();
    // Only the scheme differs from the address accepted above, so that alone causes the refusal.
    EXPECT_TRUE(UrlOpener::Requests().empty());
}
