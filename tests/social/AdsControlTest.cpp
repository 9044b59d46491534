// The advertising facade: one for the whole run, calls that return at once, the money
// rewards and the money display; the offer panel and the advertisement break.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/content/Content.h"
#include "platform/core/Ref.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Store.h"
#include "platform/ui/Text.h"
#include "social/AdsControl.h"
#include "social/JobAds.h"
#include "social/WatchAds.h"
#include "social/offers.h"
#include "state/Prefs.h"

using namespace platform;
using game::AdsControl;
using game::Prefs;

namespace {
// Opens the test content on the runtime so that scenes can be loaded by name. The facade, the
// store and the time scale are reached through static state, which TearDown has to clear between
// tests.
class Ads : public ::testing::Test {
protected:
    void SetUp() override {
        Stores::OpenInMemory();
        Content::Open(std::filesystem::path(LONGHAUL_SOURCE_DIR) / "tests/content", rt);
    }
    void TearDown() override {
        // The facade survives scene loads, so it is destroyed by hand, while the runtime is still
        // there. Left in place, it would make the next test's facade the late one that removes
        // itself.
        if (AdsControl::instance) DestroyImmediate(&AdsControl::instance->gameObject());
        Content::Close();
        Stores::Close();
        Time::Reset();
    }
    AdsControl* MakeFacade() {
        auto* ads = SceneObject::Create("AdsControl")->AddComponent<AdsControl>();
        // One frame lets the new component start before the test uses it.
        rt.Frame(1.0 / 60);
        return ads;
    }
    // The display carries the tag "cash" and belongs to the scene that is current at the time, so
    // a test makes a new one after each load.
    Text* CashDisplay() {
        SceneObject* o = SceneObject::Create("Cash");
        o->SetTag("cash");
        return o->AddComponent<Text>();
    }
    Runtime rt;
};
} // namespace

TEST_F(Ads, TheFirstFacadeStaysForTheWholeRun) {
    rt.scenes().LoadSceneImmediate("Test");
    AdsControl* first = MakeFacade();
    EXPECT_EQ(AdsControl::instance, first);
    rt.scenes().LoadSceneImmediate("Second");
    // A Ref turns false once its object is destroyed, which a raw pointer could not tell.
    Ref<SceneObject> kept = &first->gameObject();
    Ref<SceneObject> late = SceneObject::Create("AdsControl");
    late->AddComponent<AdsControl>();
    rt.Frame(1.0 / 60);
    EXPECT_EQ(AdsControl::instance, first);
    EXPECT_TRUE(kept) << "the first facade survives the scene load";
    EXPECT_FALSE(late) << "the later one removes its own object";
}

// A rewarded call returns at once; the caller's reward is granted in the same frame, and
// the facade's own rewards pay 5000.
TEST_F(Ads, RewardsArePaidAtOnceAndShownOutsideTheWelcomeScene) {
    rt.scenes().LoadSceneImmediate("Second"); // build index 1
    AdsControl* ads = MakeFacade();
    Text* cash = CashDisplay();
    Prefs::SetMoney(1000);
    game::WatchAds watch;
    watch.watchreward();
    ads->ShowrewardAd();
    ads->showfullads();
    ads->socialReward();
    // The four calls together pay a single reward: 1000 + 5000.
    EXPECT_FLOAT_EQ(Prefs::Money(), 6000);
    EXPECT_EQ(cash->text, "€ 6,000");
    ads->OnReward();
    EXPECT_EQ(cash->text, "€ 11,000");
    ads->rategame();
    EXPECT_FLOAT_EQ(Prefs::Money(), 16000);
    EXPECT_EQ(cash->text, "€ 11,000") << "rating refreshes no display";

    rt.scenes().LoadSceneImmediate("Test"); // build index 0, the welcome scene's place
    Text* welcomeCash = CashDisplay();
    // A marker text: any refresh would overwrite it, so finding it unchanged shows that the money
    // rose from 16,000 to 21,000 without touching the display.
    welcomeCash->text = "untouched";
    ads->OnReward();
    EXPECT_FLOAT_EQ(Prefs::Money(), 21000);
    EXPECT_EQ(welcomeCash->text, "untouched");
}

TEST_F(Ads, TheOfferPanelOffersSharingThenRatingAndHidesWhenBothAreDone) {
    // Each call opens the store afresh, so one panel's flags don't reach the next. Flags and both
    // child objects are in place before the frame in which the panel starts.
    auto make = [&](bool shared, bool rated) {
        Stores::OpenInMemory();
        if (shared) Stores::Plain().SetInt("urlshared", 1);
        if (rated) Stores::Plain().SetInt("truckrated", 1);
        SceneObject* panel = SceneObject::Create("Offers");
        auto* o = panel->AddComponent<game::offers>();
        o->shareoffer = SceneObject::Create("Share", &panel->transform());
        o->rateoffer = SceneObject::Create("Rate", &panel->transform());
        rt.Frame(1.0 / 60);
        return o;
    };
    game::offers* fresh = make(false, false);
    // The default of -1 tells a stored 0 from a missing key: the panel itself has to write both
    // flags when it starts.
    EXPECT_EQ(Stores::Plain().GetInt("urlshared", -1), 0);
    EXPECT_EQ(Stores::Plain().GetInt("truckrated", -1), 0);
    fresh->showoffer();
    EXPECT_TRUE(fresh->shareoffer->activeSelf());
    EXPECT_FALSE(fresh->rateoffer->activeSelf());

    game::offers* shared = make(true, false);
    shared->showoffer();
    EXPECT_FALSE(shared->shareoffer->activeSelf());
    EXPECT_TRUE(shared->rateoffer->activeSelf());

    game::offers* both = make(true, true);
    // Here showoffer is not called: with both flags set, the panel hides on its own during its
    // first frame.
    EXPECT_FALSE(both->gameObject().activeSelf());
}

TEST_F(Ads, AnAdvertisementBreakStopsTheGameUntilResumed) {
    SceneObject* brk = SceneObject::Create("JobAds");
    auto* ad = brk->AddComponent<game::JobAds>();
    rt.Frame(1.0 / 60);
    // Merely starting the component stops the clock. The time scale is global, so resumeFunction
    // has to restore it as well as hide the object.
    EXPECT_EQ(Time::timeScale(), 0.0f);
    ad->resumeFunction();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(brk->activeSelf());
}
