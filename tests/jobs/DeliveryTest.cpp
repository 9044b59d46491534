// Delivering a job on the real world scene: the delivery area's prompt, the parking spot's
// judgement, the payout's amounts, levels and statistics, doubling, the slow motion and
// Continue.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "../world/LiveWorld.h"
#include "jobs/JobFunctions.h"
#include "jobs/ParkSpot.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/Content.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/sky/DateTime.h"
#include "platform/services/GameServices.h"
#include "platform/sky/Sky.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "state/Prefs.h"
#include "state/TsTools.h"
#include "world/Init.h"

using namespace platform;
using game::JobFunctions;
using game::Prefs;

namespace {

// Saves a job through Prefs, loads the world on top of it, brings about a payout by JobFunctions,
// and compares the saved figures with the texts on the JobDone panel. Job comes before Open,
// because the world start acts on the saved job, and Open comes before any use of jf. The payout
// is reached in three ways: by calling AutoPark, by pressing the prompt's button in the delivery
// area, and by standing the trailer well enough on the parking spot. Prefs, Time and GameServices
// are static state, so what one step leaves there is seen by the next.
class Delivery : public live_world::LiveWorld {
protected:
    // A job from Munich to Berlin of this reward, with the cargo in this condition; the
    // player in Berlin at this level and experience.
    void Job(float reward, float cargo, int level = 1, int xp = 0, bool coupled = true) {
        Prefs::SetFirstRun(false);
        Prefs::SetLevel(level);
        Prefs::SetXp(xp);
        Prefs::Job::SetJobID(1);
        Prefs::Job::SetName("CurtainSide");
        Prefs::Job::SetFrom("Munich");
        Prefs::Job::SetTo("Berlin");
        Prefs::Job::SetReward(reward);
        Prefs::Job::SetKm(600);
        // Despite its name the value is the cargo's condition, not its damage: 1 is whole cargo
        // and costs nothing, 0.5 is cargo at half.
        Prefs::SetTrailerDamage(cargo);
        Prefs::SetIsTrailerContacted(coupled);
    }
    void Open() {
        Load();
        Frames(30);
        // The panel is found while it is still inactive; the payout is what switches it on, so an
        // active panel here would mean a delivery had already happened.
        jf = JobFunctions::Find();
        ASSERT_NE(jf, nullptr);
        EXPECT_FALSE(jf->gameObject().activeSelf());
    }
    static SceneObject* Ui(const std::string& path) { return JobFunctions::Ui(path); }
    static std::string TextAt(const std::string& path) {
        SceneObject* o = Ui(path);
        auto* t = o ? o->GetComponent<Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    // Asks for activeInHierarchy, so a child of a hidden prompt counts as hidden even if it is
    // switched on itself. A path that finds nothing counts as hidden too.
    static bool Shown(const std::string& path) {
        SceneObject* o = Ui(path);
        return o && o->activeInHierarchy();
    }
    static SceneObject* Area() { return SceneObject::Find("Areas/DeliverAreas/Berlin"); }
    // The parking spot as the route guidance puts it, at the area's park point (the one
    // the world start put there for the saved job, while it is still there).
    SceneObject* PlaceSpot() {
        // An instantiated copy carries the "(Clone)" suffix. Reusing it keeps a second spot from
        // judging the same trailer.
        if (Transform* existing = Area()->transform().Find("ParkSpot(Clone)")) return &existing->gameObject();
        const SceneObject* templ = Resources::Load("ParkSpot");
        // EXPECT, not ASSERT: the ASSERT macros return without a value and so cannot stand in a
        // function that returns a pointer.
        EXPECT_NE(templ, nullptr);
        Transform* point = Area()->transform().Find("ParkPoint");
        SceneObject* spot = Instantiate(*templ, &Area()->transform());
        spot->transform().SetPositionAndRotation(point->position(), point->rotation());
        Frames(1);
        return spot;
    }
    // Stands the trailer with its body's centre `distance` from the spot's centre (sideways)
    // and its heading `yaw` degrees from the spot's.
    void StandTrailer(SceneObject& spot, float yaw, float distance) {
        SceneObject* trailer = SceneObject::FindWithTag("Trailer");
        ASSERT_NE(trailer, nullptr);
        Transform* body = trailer->transform().Find("Collider");
        ASSERT_NE(body, nullptr);
        // The yaw is applied after the spot's own rotation, so it turns about the spot's up axis
        // and the result is relative to the spot's heading, whichever way the area lies.
        const Quaternion rot = spot.transform().rotation() * Euler(0, yaw, 0);
        const Vector3 at = spot.transform().position() + spot.transform().right() * distance;
        // The root is set back by the body's offset, turned into the new heading, so that the
        // Collider and not the trailer's origin lands on the point. Without this the offset would
        // swing round with the yaw and change the distance under test. It holds for an unscaled
        // trailer.
        trailer->transform().SetPositionAndRotation(at - rot * body->localPosition(), rot);
    }
    void DriveTruckIn() {
        SceneObject* truck = SceneObject::FindWithTag("Player");
        ASSERT_NE(truck, nullptr);
        // The truck is put straight into the area, 3.5 below its origin, instead of being driven
        // there; the frames that follow give the area time to notice it.
        truck->transform().SetPositionAndRotation(Area()->transform().position() + Vector3(0, -3.5f, 0),
                                                  Area()->transform().rotation());
        Frames(5);
    }
    JobFunctions* jf = nullptr;
};

// ------------------------------------------------------------------ the amounts

struct PayoutCase {
    const char* what;
    float reward, cargo;
    bool automatic;
    int level, xp;
    float money;   // paid
    int newLevel, newXp;
    const char* park;
    const char* parkXp;
    const char* damage;
    const char* totalXp;
};

// By hand, 3000 pays 3000 + 100 and gives 3000 / 6 + 100 = 600 XP. Automatic parking leaves out
// both extras, and cargo at half takes 300 from the money and 100 from the experience, which makes
// 2700 and 400. Cargo at -0.7 costs 600, twice the half, because it is held at zero. At level 12 a
// level takes 3200: 3000 + 600 = 3600 gives level 13 with 400 left over.
TEST_F(Delivery, PaysTheRewardBonusAndDeductionAndCountsEveryLevelWithTheOldRequirement) {
    const PayoutCase cases[] = {
        {"by hand, cargo intact", 3000, 1.0f, false, 1, 0, 3100, 1, 600, "€ 100", "100 XP", "€ 0,00", "600 XP"},
        {"automatic, cargo at half", 3000, 0.5f, true, 1, 0, 2700, 1, 400, "-", "-", "€ -300", "400 XP"},
        {"cargo below nothing counts as nothing", 3000, -0.7f, true, 1, 0, 2400, 1, 300, "-", "-", "€ -600", "300 XP"},
        {"one level up", 3000, 1.0f, false, 12, 3000, 3100, 13, 400, "€ 100", "100 XP", "€ 0,00", "600 XP"},
        // 3000 + 3600 = 6600 = 2 × 3200 + 200: both levels at level 12's requirement.
        {"two levels at once", 21000, 1.0f, false, 12, 3000, 21100, 14, 200, "€ 100", "100 XP", "€ 0,00", "3,600 XP"},
        // A stored level that needs no experience (edited by hand): paid, and no level counted.
        {"a level that needs nothing", 3000, 1.0f, false, -4, 50, 3100, -4, 650, "€ 100", "100 XP", "€ 0,00", "600 XP"},
        // 3987 / 6 = 664.5: the experience credited is the figure the panel shows.
        {"a reward that is no multiple of six", 3987, 1.0f, false, 12, 0, 4087, 12, 765, "€ 100", "100 XP", "€ 0,00",
         "765 XP"},
    };
    for (const PayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        // gtest prepares the fixture once per test, so each row tears it down and sets it up
        // again. Otherwise the counters checked below as exactly 1 would go on from the row
        // before.
        TearDown();
        SetUp();
        Job(c.reward, c.cargo, c.level, c.xp);
        // Money and the cargojobs counter are read before the payout and checked as differences,
        // so the row does not depend on what the stores start with.
        const float money = Prefs::Money();
        const int cargojobs = Stores::Plain().GetInt("cargojobs", 0);
        Open();
        jf->AutoPark(c.automatic);
        EXPECT_FLOAT_EQ(Prefs::Money(), money + c.money);
        EXPECT_EQ(Prefs::Level(), c.newLevel);
        EXPECT_EQ(Prefs::Xp(), c.newXp);
        // Counts the levels gained, not the new level: 2 for the row that goes from 12 to 14.
        EXPECT_EQ(jf->lvlRaised, c.newLevel - c.level);
        EXPECT_EQ(TextAt("JobDone/Panel/Content/Reward"), game::TsTools::MoneyStr(c.reward));
        EXPECT_EQ(TextAt("JobDone/Panel/Content/Park"), c.park);
        EXPECT_EQ(TextAt("JobDone/Panel/Content/ParkXP"), c.parkXp);
        EXPECT_EQ(TextAt("JobDone/Panel/Content/Damage"), c.damage);
        EXPECT_EQ(TextAt("JobDone/Panel/Content/Total"), game::TsTools::MoneyStr(c.money));
        EXPECT_EQ(TextAt("JobDone/Panel/Content/TotalXP"), c.totalXp);
        // Straight after the payout the top of the panel still shows the level and experience from
        // before it. The ring's run brings them up to the new ones later.
        EXPECT_EQ(TextAt("JobDone/Panel/Top/Lvl"), "Lvl " + std::to_string(c.level));
        EXPECT_EQ(TextAt("JobDone/Panel/Top/XP"),
                  std::to_string(c.xp) + " / " + std::to_string(game::TsTools::XpToLevelUp(c.level)));
        // The job is over and counted, and the next one starts with whole cargo.
        EXPECT_EQ(Prefs::Job::JobID(), 0);
        EXPECT_FALSE(Prefs::IsTrailerContacted());
        EXPECT_EQ(Prefs::CompetedJobs(), 1);
        EXPECT_FLOAT_EQ(Prefs::MoneyEarnt(), c.money);
        // The distance counted may differ a little from the job's 600 km, so the saved value is
        // checked against a band and the panel's text against the saved value.
        EXPECT_GE(Prefs::DistanceDriven(), 590);
        EXPECT_LE(Prefs::DistanceDriven(), 609);
        EXPECT_EQ(TextAt("JobDone/Panel/Top/Dist/Text"), std::to_string(Prefs::DistanceDriven()) + " KM");
        EXPECT_EQ(Stores::Plain().GetInt("cargojobs", 0), cargojobs + 1);
        EXPECT_FLOAT_EQ(Prefs::TrailerDamage(), 1.0f);
        EXPECT_TRUE(jf->gameObject().activeSelf());
        EXPECT_FALSE(Shown("Autopark"));
        // Paid once: a second call (the button and the spot in one step) pays nothing.
        jf->AutoPark(false);
        EXPECT_FLOAT_EQ(Prefs::Money(), money + c.money);
        EXPECT_EQ(Prefs::CompetedJobs(), 1);
    }
}

TEST_F(Delivery, TheJobTimeIsShownAsDaysHoursAndMinutes) {
    Job(3000, 1);
    Open();
    game::Init* init = game::Init::Find();
    ASSERT_NE(init, nullptr);
    ASSERT_NE(init->sky, nullptr);
    // Integer division drops the part of the day that has passed, which gives midnight of the
    // world's own date. From there the start is 08:00 and the clock 14:30, so the panel must read
    // 6 hours 30 minutes.
    const int64_t day = init->sky->Ticks() / kTicksPerDay * kTicksPerDay;
    Prefs::Job::SetTime(day + 8 * kTicksPerHour);
    init->sky->SetTicks(day + 14 * kTicksPerHour + 30 * kTicksPerMinute);
    jf->AutoPark(true);
    EXPECT_EQ(TextAt("JobDone/Panel/Top/Time/Text"), "0d 6h 30m");
}

// A job saved without its start, or with one after the clock, shows no time on the road
// (counted from the year one it read 739974 days) and still pays.
TEST_F(Delivery, AJobWithoutAStartBeforeTheClockShowsNoTimeOnTheRoad) {
    // The three starts are zero for none saved, a negative one, and one later than any clock.
    // Subtracting them blindly would give a huge or a negative time.
    for (int64_t start : {int64_t{0}, int64_t{-5}, std::numeric_limits<int64_t>::max()}) {
        SCOPED_TRACE(start);
        // The payout before cleared the job's ID, so each round saves the job again; without it
        // the second round would pay nothing.
        Job(3000, 1);
        Open();
        Prefs::Job::SetTime(start);
        const float money = Prefs::Money();
        jf->AutoPark(true);
        EXPECT_EQ(TextAt("JobDone/Panel/Top/Time/Text"), "-");
        EXPECT_GT(Prefs::Money(), money);
    }
}

// A provider whose every call fails outright.
struct BrokenServices : GameServices {
    // Signed in, so that a sign-in check cannot keep the reports from being made and the
    // exceptions from being thrown.
    bool IsSignedIn() const override { return true; }
    std::string LocalUserName() const override { return "x"; }
    // Throws out of the call itself instead of answering through Done, so the payout has to
    // survive an exception in the middle of its own work.
    void ReportScore(std::int64_t, std::string_view, Done) override { throw std::runtime_error("offline"); }
    void ReportProgress(std::string_view, double, Done) override { throw std::runtime_error("offline"); }
    // Nothing reads as reached yet, so no report can be left out as already made.
    double Progress(std::string_view) const override { return 0; }
    std::int64_t BestScore(std::string_view) const override { return 0; }
};

TEST_F(Delivery, TheDeliveryReportsTheStandingAndAFailingProviderDoesNotStopThePayout) {
    Job(3000, 1, 12, 0);
    Open();
    // The store is handed over as a function and looked up when the service calls it, not bound
    // once here.
    GameServices::Set(std::make_unique<LocalGameServices>([]() -> PlainStore& { return Stores::Plain(); }));
    jf->AutoPark(true);
    for (const char* n : {"ontheroad", "beginner", "trucker2", "expert"})
        EXPECT_GE(GameServices::Current().Progress(n), 100) << n;
    EXPECT_EQ(GameServices::Current().BestScore("completedjobs"), 1);

    // The first payout ended the job, and without a job AutoPark pays nothing. A new ID is enough
    // for a second delivery in the same world: the reward is still saved, and the cargo was set
    // back to whole, hence the full 3000.
    Prefs::Job::SetJobID(2);
    GameServices::Set(std::make_unique<BrokenServices>());
    const float money = Prefs::Money();
    jf->AutoPark(true);
    EXPECT_FLOAT_EQ(Prefs::Money(), money + 3000);
    // The button's text and the slow motion show that the rest of the delivery was carried out as
    // well, not just the payment.
    EXPECT_EQ(TextAt("JobDone/Panel/Double/Text"), "Double reward");
    Seconds(0.4f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.02f);
    // The provider is shared by the whole process; taking it out keeps the throwing one away from
    // later tests.
    GameServices::Set(nullptr);
}

// ------------------------------------------------------------------ the ring, doubling, leaving

TEST_F(Delivery, TheRingRunsOnRealTimeThroughEachLevelWhileTheWorldCrawls) {
    Job(21000, 1, 12, 3000);
    Open();
    jf->AutoPark(false);
    // The ring starts at the old standing, 3000 / 3200 = 0.9375, although the new level is already
    // saved.
    EXPECT_FLOAT_EQ(jf->ring->fillAmount, 3000.0f / 3200.0f);
    Seconds(0.4f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.02f);
    // The physics step shrinks with the time scale, 0.02 × 0.02 = 0.0004, so there are as many
    // steps per real second as at full speed.
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.0004f);
    EXPECT_TRUE(jf->startAnimate);
    // Six real seconds are only 0.12 seconds of the slowed world, so a ring that ran on scaled
    // time would still be under way here.
    Seconds(6);
    EXPECT_FALSE(jf->startAnimate);
    EXPECT_EQ(TextAt("JobDone/Panel/Top/Lvl"), "Lvl 14");
    // 3000 + 3600 - 2 × 3200 = 200 is left over, now shown against level 14's own requirement of
    // 3600.
    EXPECT_EQ(TextAt("JobDone/Panel/Top/XP"), "200 / 3600");
    EXPECT_NEAR(jf->ring->fillAmount, 200.0f / 3600.0f, 0.011f);
}

TEST_F(Delivery, DoublingPaysTheTotalOnceMoreAndThenCannotBePressed) {
    Job(3000, 1);
    Open();
    jf->AutoPark(false);
    Frames(1);
    const float money = Prefs::Money(), earnt = Prefs::MoneyEarnt();
    auto* button = Ui("JobDone/Panel/Double")->GetComponent<Button>();
    EXPECT_EQ(TextAt("JobDone/Panel/Double/Text"), "Double reward");
    ASSERT_TRUE(button->Press());
    EXPECT_FLOAT_EQ(Prefs::Money(), money + 3100);
    // The statistic counts the delivery's payout once; the doubled part goes to the money alone.
    EXPECT_FLOAT_EQ(Prefs::MoneyEarnt(), earnt);
    EXPECT_EQ(TextAt("JobDone/Panel/Double/Text"), "Doubled");
    EXPECT_EQ(TextAt("JobDone/Panel/Content/Total"), "€ 6,200");
    EXPECT_FALSE(button->Press());
    // Called past the button, which refuses presses by now, to check that the method itself will
    // not pay again.
    jf->DoubleReward();
    EXPECT_FLOAT_EQ(Prefs::Money(), money + 3100);
}

TEST_F(Delivery, ContinueRemovesTheTrailerAndBringsBackFullSpeedAndSound) {
    Job(3000, 1);
    Open();
    StartDriving();
    std::vector<AudioSource*> heard;
    for (AudioSource* s : rt->activeScene().FindObjectsOfType<AudioSource>(true))
        if (!s->mute) heard.push_back(s);
    ASSERT_FALSE(heard.empty());
    jf->AutoPark(true);
    Seconds(0.4f);
    ASSERT_FLOAT_EQ(Time::timeScale(), 0.02f);
    for (AudioSource* s : heard) EXPECT_TRUE(s->mute);
    auto* music = jf->gameObject().GetComponent<AudioSource>();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->loop);
    EXPECT_FLOAT_EQ(music->volume, 0.5f);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_NE(music->clip, nullptr);

    ASSERT_TRUE(Ui("JobDone/Panel/Continue")->GetComponent<Button>()->Press());
    EXPECT_FALSE(jf->gameObject().activeSelf());
    // The kept pointers are read before another frame runs, since the trailer is leaving the scene
    // and could take sources with it.
    for (AudioSource* s : heard) EXPECT_FALSE(s->mute);
    Frames(1);
    EXPECT_EQ(SceneObject::FindWithTag("Trailer"), nullptr);
    // Full speed need not be back at the press itself; it has four real seconds to return.
    Seconds(4);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

// ------------------------------------------------------------------ the delivery area

TEST_F(Delivery, TheAreaOffersThePromptOnlyAtTheDestinationWithTheTrailerCoupled) {
    struct Case {
        const char* what;
        int job;
        bool coupled;
        const char* to;
        bool offered;
    } cases[] = {
        {"no job", 0, true, "Berlin", false},
        {"trailer not coupled", 1, false, "Berlin", false},
        {"another destination", 1, true, "Vienna", false},
        {"the destination, coupled", 1, true, "Berlin", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Job(3000, 1, 1, 0, c.coupled);
        // Job has already written ID 1 and Berlin, so the row's own values must follow it, and
        // they must be in place before Open loads the world.
        Prefs::Job::SetJobID(c.job);
        Prefs::Job::SetTo(c.to);
        Open();
        Transform* arrowAt = SceneObject::Find("Truck")->transform().Find("Arrow");
        ASSERT_NE(arrowAt, nullptr);
        SceneObject* arrow = &arrowAt->gameObject();
        // Switched on by hand, so that finding it off afterwards can only come from entering the
        // area. That happens in every row, offered or not.
        arrow->SetActive(true);
        DriveTruckIn();
        EXPECT_FALSE(arrow->activeSelf());
        EXPECT_EQ(Shown("Autopark"), c.offered);
        if (!c.offered) continue;
        EXPECT_TRUE(Shown("Autopark/Bg/Button"));
        EXPECT_FALSE(Shown("Autopark/Bg/Slider"));
        EXPECT_FALSE(Shown("Autopark/Bg/Wrong"));
        const float money = Prefs::Money();
        ASSERT_TRUE(Ui("Autopark/Bg/Button")->GetComponent<Button>()->Press());
        // Exactly the reward: parking by the button is the automatic way and earns no bonus of
        // 100.
        EXPECT_FLOAT_EQ(Prefs::Money(), money + 3000);
        EXPECT_TRUE(jf->gameObject().activeSelf());
        EXPECT_FALSE(Shown("Autopark"));
    }
}

TEST_F(Delivery, LeavingTheAreaWithdrawsThePrompt) {
    Job(3000, 1);
    Open();
    DriveTruckIn();
    ASSERT_TRUE(Shown("Autopark"));
    // The pair drives out together (the coupled trailer follows the truck).
    SceneObject* truck = SceneObject::FindWithTag("Player");
    SceneObject* trailer = SceneObject::FindWithTag("Trailer");
    // One displacement, worked out from the truck, is added to both positions, so the pair keeps
    // its arrangement while it moves 200 units aside.
    const Vector3 move = Area()->transform().position() + Vector3(200, -3.5f, 0) - truck->transform().position();
    truck->transform().SetPosition(truck->transform().position() + move);
    if (trailer) trailer->transform().SetPosition(trailer->transform().position() + move);
    Frames(5);
    EXPECT_FALSE(Shown("Autopark"));
    // The press handler goes with the prompt; one left behind could pay from outside the area or
    // run twice after the next entry.
    EXPECT_EQ(Ui("Autopark/Bg/Button")->GetComponent<Button>()->onClick.listenerCount(), 0u);
    EXPECT_EQ(Prefs::Job::JobID(), 1);
}

// ------------------------------------------------------------------ the parking spot

TEST_F(Delivery, TheSpotJudgesHeadingAndDistance) {
    struct Case {
        const char* what;
        // The yaw is measured from the spot's heading, and the right way is more than 120 degrees
        // away from it on either side: 150 and -150 pass, 120 itself does not.
        float yaw, distance;
        bool delivered;
        const char* shown; // what the prompt shows when not delivered
        // The expected fill of the slider; -1 marks a row where no slider is shown and none is
        // checked.
        float slider;
    } cases[] = {
        {"facing right, 2 units out: 97.6 %", 150, 2, true, "", 1.0f},
        {"facing right, 3 units out: 94.7 %", 150, 3, false, "Slider", 1 - 9 / 170.0f},
        {"facing right, backwards the other way", -150, 2, true, "", 1.0f},
        {"exactly 120 degrees is the wrong way", 120, 0, false, "Wrong", -1},
        {"facing the spot's own way, on the centre", 0, 0, false, "Wrong", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // Saved as not coupled: the spot delivers in this state, whereas the area does not offer
        // its prompt in it.
        Job(3000, 1, 1, 0, false);
        Open();
        SceneObject* spot = PlaceSpot();
        auto* park = spot->GetComponent<game::ParkSpot>();
        ASSERT_NE(park, nullptr);
        // Read before the trailer is placed, because the spot pays by itself within the frames
        // that follow.
        const float money = Prefs::Money();
        StandTrailer(*spot, c.yaw, c.distance);
        Frames(5);
        EXPECT_EQ(Prefs::Job::JobID() == 0, c.delivered);
        if (c.delivered) {
            // The same 3100 as a delivery by hand: standing the trailer on the spot earns the
            // bonus.
            EXPECT_FLOAT_EQ(Prefs::Money(), money + 3100); // with the parking bonus
            EXPECT_EQ(TextAt("JobDone/Panel/Content/Park"), "€ 100");
            EXPECT_TRUE(jf->gameObject().activeSelf());
            // The spot is gone with the delivery, so its judgement is read off the slider it
            // filled (reading the spot itself here read freed memory).
            EXPECT_NEAR(Ui("Autopark/Bg/Slider")->GetComponent<Slider>()->value, c.slider, 1e-3f);
            Frames(1);
            EXPECT_EQ(SceneObject::Find("Areas/DeliverAreas/Berlin/ParkSpot(Clone)"), nullptr);
            continue;
        }
        EXPECT_TRUE(Shown("Autopark"));
        EXPECT_EQ(Shown("Autopark/Bg/Slider"), std::string(c.shown) == "Slider");
        EXPECT_EQ(Shown("Autopark/Bg/Wrong"), std::string(c.shown) == "Wrong");
        EXPECT_FALSE(Shown("Autopark/Bg/Button"));
        if (c.slider >= 0) {
            // The loss grows with the square of the distance: 3 units give 100 - 9 / 1.7, about
            // 94.7, which is not enough, while 2 units give 100 - 4 / 1.7, about 97.6, and
            // deliver.
            EXPECT_NEAR(park->perc, 94.705f, 0.01f);
            EXPECT_NEAR(Ui("Autopark/Bg/Slider")->GetComponent<Slider>()->value, c.slider, 1e-3f);
        }
        EXPECT_FALSE(jf->gameObject().activeSelf());
        EXPECT_FLOAT_EQ(Prefs::Money(), money);
    }
}

TEST_F(Delivery, DrivingOutOfTheSpotBringsBackTheButton) {
    Job(3000, 1, 1, 0, false);
    Open();
    SceneObject* spot = PlaceSpot();
    // Three units out is near enough to be judged but not to deliver, so the job is still open
    // when the trailer leaves.
    StandTrailer(*spot, 150, 3);
    Frames(3);
    ASSERT_TRUE(Shown("Autopark/Bg/Slider"));
    StandTrailer(*spot, 150, 40);
    Frames(3);
    EXPECT_TRUE(Shown("Autopark/Bg/Button"));
    EXPECT_FALSE(Shown("Autopark/Bg/Slider"));
    // The spot no longer holds the name of a page once the trailer has left it.
    EXPECT_EQ(spot->GetComponent<game::ParkSpot>()->lastMenu, "");
}

} // namespace
