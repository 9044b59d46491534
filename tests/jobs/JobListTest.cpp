// The job board, taking and cancelling a job, and the menu map, on the real world scene.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "../world/LiveWorld.h"
#include "garage/Custom.h"
#include "garage/TruckList.h"
#include "jobs/JobList.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/spline/SplineFollower.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "state/Prefs.h"
#include "state/TsTools.h"
#include "world/Init.h"
#include "world/MenuNavigationCamera.h"
#include "world/OrbitMap.h"
#include "world/SetCity.h"

using namespace platform;
using game::JobList;
using game::Prefs;

namespace {

// Works the job board through the loaded world's own menu and checks what reaches Prefs, the
// menu's texts and the scene. Open loads the world, presses the pause button and finds the board,
// so it comes before any use of board or Page. A test then lets SetList build Berlin's jobs, or
// clears the list, adds its own with AddJob and asks for one by its JobID through GetJob. A job
// that is taken lives on in Prefs::Job and as a trailer in the scene, which is what the tests on
// cancelling and replacing look at.
class Board : public live_world::LiveWorld {
protected:
    // The world in Berlin with the pause panel open on its navigation page.
    void Open() {
        Load();
        Frames(30);
        ASSERT_EQ(Prefs::CurrentCity(), "Berlin");
        SceneObject* pause = SceneObject::Find("UI/Pause");
        ASSERT_NE(pause, nullptr);
        ASSERT_TRUE(pause->GetComponent<Button>()->Press());
        panel = Below(SceneObject::Find("UI"), "Paused");
        ASSERT_TRUE(panel->activeSelf());
        board = JobList::Find();
        ASSERT_NE(board, nullptr);
    }
    // Searches from a given parent and also reaches inactive children, which the tests need for
    // pages and marks that are hidden at first, such as Jobs/Header/Block.
    static SceneObject* Below(SceneObject* o, const std::string& path) {
        Transform* t = o ? o->transform().Find(path) : nullptr;
        return t ? &t->gameObject() : nullptr;
    }
    SceneObject* Page(const std::string& path) const { return Below(&board->gameObject(), path); }
    std::string TextAt(const std::string& path) const {
        SceneObject* o = Page(path);
        auto* t = o ? o->GetComponent<Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    // The city must be one under Areas/Cities that carries a SetCity, since the result is used
    // without a check.
    static const game::SetCity& Zone(const std::string& city) {
        return *SceneObject::Find("Areas/Cities/" + city)->GetComponent<game::SetCity>();
    }
    // A job of the caller's making, in the board's list, as the board would have built it.
    JobList::Job& AddJob(std::string name, int level, std::string from, std::string to, int km, float reward) {
        JobList::Job j;
        j.Name = std::move(name);
        j.RequiredLevel = level;
        j.From = std::move(from);
        j.To = std::move(to);
        j.Km = km;
        j.Reward = reward;
        // IDs count from 1 in list order, so a test that wants its job to be number 1 clears the
        // list first.
        j.JobID = static_cast<int>(board->jobs.size()) + 1;
        board->jobs.push_back(j);
        // Use the reference only until the next AddJob, because a growing list may move its
        // elements.
        return board->jobs.back();
    }

    SceneObject* panel = nullptr;
    JobList* board = nullptr;
};

} // namespace

TEST(JobReward, RateTimesKmTimesOnePlusLevelOverFifty) {
    // 10 × 300 = 3000, and level 5 adds 5 / 50, a tenth, to make 3300. Dividing the level as an
    // integer would lose that tenth.
    EXPECT_FLOAT_EQ(JobList::Reward(10, 300, 5), 3300.0f);
    EXPECT_FLOAT_EQ(JobList::Reward(8, 476, 0), 3808.0f);
    // In float arithmetic, in the order r × Km + r × Km × (Level / 50).
    const float base = 11.37f * 620.0f;
    // Compared exactly and not within a tolerance, because the order of the float operations is
    // part of what is checked: another order may round differently.
    EXPECT_EQ(JobList::Reward(11.37f, 620, 12), base + base * (12.0f / 50.0f));
    EXPECT_EQ(game::TsTools::MoneyStr(JobList::Reward(10, 300, 5) / 300, true), "€ 11.00");
}

TEST_F(Board, BerlinGetsOneJobPerDestinationWithTrailersItsLevelAllows) {
    Open();
    board->SetList();
    // Looked at after SetList, because the build shuffles this table and the rows below are
    // matched to it by index.
    const auto& destinations = Zone("Berlin").jobs;
    ASSERT_EQ(board->jobs.size(), destinations.size());
    ASSERT_EQ(destinations.size(), 8u);
    // Gathers the destinations without repeats, so a size of 8 at the end proves that no city was
    // offered twice.
    std::set<std::string> to;
    for (size_t i = 0; i < board->jobs.size(); ++i) {
        const JobList::Job& j = board->jobs[i];
        SCOPED_TRACE(j.To);
        EXPECT_EQ(j.JobID, static_cast<int>(i) + 1);
        EXPECT_EQ(j.From, "Berlin");
        to.insert(j.To);
        // The destination's own distance, from the city's table (which the build shuffled).
        EXPECT_EQ(j.Km, destinations[i].Km);
        EXPECT_EQ(j.To, game::Custom::CityName(destinations[i].City));
        EXPECT_GT(j.Km, 0);
        EXPECT_LE(j.RequiredLevel, Prefs::Level());
        // The rate lies in 8 .. 12.1 per km before the trailer's level bonus.
        const float rate = j.Reward / j.Km / (1 + j.RequiredLevel / 50.0f);
        EXPECT_GE(rate, 8.0f - 1e-3f);
        EXPECT_LE(rate, 12.1f + 1e-3f);
        SceneObject* row = Page("Jobs/ScrollView/Viewport/Content/Job" + std::to_string(j.JobID));
        ASSERT_NE(row, nullptr);
        // Rows are 168 apart from -175 downwards: the first lies at -175 and the eighth at -175 -
        // 7 × 168 = -1351, within the content's height of 1360.
        EXPECT_EQ(row->GetComponent<RectTransform>()->anchoredPosition, Vector2(25, -175 - 168.0f * i));
        EXPECT_EQ(TextAt("Jobs/ScrollView/Viewport/Content/Job" + std::to_string(j.JobID) + "/Header/Text"),
                  "To " + j.To);
        EXPECT_EQ(TextAt("Jobs/ScrollView/Viewport/Content/Job" + std::to_string(j.JobID) + "/Distance/Value"),
                  std::to_string(j.Km) + " KM");
    }
    EXPECT_EQ(to.size(), 8u);
    EXPECT_EQ(to.count("Berlin"), 0u);
    EXPECT_EQ(Page("Jobs/ScrollView/Viewport/Content")->GetComponent<RectTransform>()->sizeDelta, Vector2(1, 1360));
    // Opening it again in the same city keeps the list.
    const std::string first = board->jobs[0].To;
    board->SetList();
    EXPECT_EQ(board->jobs[0].To, first);
}

TEST_F(Board, LongerDrivesPayMore) {
    Open();
    // The table's kilometres follow the highways: Leipzig is nearer to Berlin than Munich,
    // Munich nearer than Milan.
    auto km = [&](const char* from, const char* to) {
        for (const auto& d : Zone(from).jobs)
            if (game::Custom::CityName(d.City) == std::string(to)) return d.Km;
        // No distance is negative, so -1 stands for a city that the table does not list.
        return -1;
    };
    EXPECT_LT(km("Berlin", "Leipzig"), km("Berlin", "Munich"));
    EXPECT_LT(km("Berlin", "Munich"), km("Berlin", "Milan"));
    // The tables of the two cities must agree on the distance between them, so a job pays for the
    // same kilometres either way.
    EXPECT_EQ(km("Berlin", "Munich"), km("Munich", "Berlin"));
}

TEST_F(Board, TrailerDrawsAtTheEdgesOfTheLevel) {
    const struct {
        int level;
        const char* every; // the one trailer every job gets, when there is one
    } cases[] = {{0, "CurtainSide"}, {1, "CurtainSide"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // Set before the world is opened and the list built, because the trailers are drawn by the
        // player's level.
        Prefs::SetLevel(c.level);
        Open();
        board->SetList();
        ASSERT_FALSE(board->jobs.empty());
        for (const auto& j : board->jobs) EXPECT_EQ(j.Name, c.every);
        // Level 0 is below the first trailer: the row says which level the job needs.
        SceneObject* lvl = Page("Jobs/ScrollView/Viewport/Content/Job1/Lvl");
        // CurtainSide needs level 1. At level 0 the job is still listed, but with the level mark
        // on and the Ok mark off; at level 1 the two are the other way round.
        EXPECT_EQ(lvl->activeSelf(), c.level < 1);
        if (c.level < 1) {
            EXPECT_EQ(TextAt("Jobs/ScrollView/Viewport/Content/Job1/Lvl/Text"), "Lvl 1");
        }
        EXPECT_EQ(Page("Jobs/ScrollView/Viewport/Content/Job1/IsOk/Ok")->activeSelf(), c.level >= 1);
    }
}

TEST_F(Board, ASecondBuildCountsDownOnRealTimeWhileTheWorldStandsStill) {
    Open();
    board->SetList();
    SceneObject* block = Page("Jobs/Header/Block");
    EXPECT_FALSE(block->activeSelf()) << "the first build after opening is not blocked";
    // With the world's time stopped, only a countdown on real time can get any further.
    Time::SetTimeScale(0);
    board->RefreshList();
    EXPECT_TRUE(block->activeSelf());
    EXPECT_EQ(TextAt("Jobs/Header/Block/Text"), "3");
    // The extra 0.05 puts this check and the two after it just past each tick, at about 1.05, 2.05
    // and 3.05 seconds, instead of on the tick itself.
    Seconds(1.05f);
    EXPECT_EQ(TextAt("Jobs/Header/Block/Text"), "2");
    Seconds(1.0f);
    EXPECT_EQ(TextAt("Jobs/Header/Block/Text"), "1");
    Seconds(1.0f);
    EXPECT_FALSE(block->activeSelf());
    // The text and the counter are back at 3 while the block is hidden, ready for the next
    // refresh.
    EXPECT_EQ(TextAt("Jobs/Header/Block/Text"), "3");
    EXPECT_EQ(board->wfs, 3);
    // The time scale is static and would otherwise stay at zero for whatever runs next.
    Time::SetTimeScale(1);
}

TEST_F(Board, RefusalsSayWhy) {
    // Every refusal ends with this offer, so it is written once; the line breaks and the colour
    // tag are part of the text compared.
    const std::string ad = " \r\n\r\n <color=green>You can watch an ad to unlock trailer once for free</color>";
    const struct {
        int level;
        bool owned;
        std::string text;
    } cases[] = {
        {3, false, "You need to be Level 5 and a trailer suitable for this job" + ad},
        {12, false, "You don't own a trailer suitable for this job, you can buy this trailer from garage" + ad},
        {3, true, "You need to be Level 5 to get this job" + ad}, // bought from here on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Open();
        // Set after Open, since the level is judged when the job is asked for. Level 3 is below
        // the 5 required and 12 is above it, which separates the two reasons for a refusal.
        Prefs::SetLevel(c.level);
        if (c.owned) Prefs::SetTruckBought("FoodTank");
        // Empties the built list so that the job added next gets ID 1, the one asked for below.
        board->jobs.clear();
        AddJob("FoodTank", 5, "Berlin", "Munich", 476, 5000);
        // With false as the second argument the request stops at the warning page. Further down,
        // the tests that pass true have their job saved by this same call.
        board->GetJob(1, false, false);
        EXPECT_EQ(TextAt("Jobs/Warn/NotOk/Text"), c.text);
        EXPECT_TRUE(Page("Jobs/Warn/NotOk")->activeSelf());
        EXPECT_FALSE(Page("Jobs/Warn/Sure")->activeSelf());
        EXPECT_EQ(Prefs::Job::JobID(), 0) << "nothing is saved";
    }
}

TEST_F(Board, TheAdvertisementGivesTheJobAtOnceAndLendsTheTrailer) {
    Prefs::SetLevel(3);
    Open();
    board->jobs.clear();
    AddJob("Gooseneck", 16, "Berlin", "Vienna", 500, 6000);
    // Refused at level 3, but this call must come first: neither GetJobFromAd nor WatchAd is told
    // which job is meant, so the choice is made here.
    board->GetJob(1, false, false);
    board->GetJobFromAd(false);
    EXPECT_TRUE(Page("Jobs/JobFromAd")->activeSelf());
    board->WatchAd();
    EXPECT_EQ(Prefs::Job::JobID(), 1);
    EXPECT_EQ(Prefs::Job::Name(), "Gooseneck");
    EXPECT_EQ(Prefs::Job::To(), "Vienna");
    EXPECT_FLOAT_EQ(Prefs::Job::Reward(), 6000);
    // The trailer is lent for this one job: it stands in the world but is not entered as bought.
    EXPECT_FALSE(Prefs::GetTruckBought("Gooseneck"));
    EXPECT_NE(SceneObject::FindWithTag("Trailer"), nullptr);
}

TEST_F(Board, CancellingCostsAFifthOfTheRewardEvenBelowZero) {
    Open();
    Prefs::SetMoney(500);
    board->jobs.clear();
    AddJob("CurtainSide", 1, "Berlin", "Munich", 476, 4000);
    board->GetJob(1, true, false);
    ASSERT_EQ(Prefs::Job::JobID(), 1);
    // The question with the penalty is already filled in when the job is taken, before anyone asks
    // to cancel: 4000 / 5 = 800.
    EXPECT_EQ(TextAt("Panel/CurrentJob/Warn/Sure/Text"),
              "Do you want to Cancel Job \r\nfor a penalty of " + game::TsTools::MoneyStr(800) + "?");
    board->CancelJob();
    // 500 - 800 = -300: the charge is neither refused nor cut off at zero.
    EXPECT_FLOAT_EQ(Prefs::Money(), -300);
    EXPECT_EQ(Prefs::Job::JobID(), 0);
    // Cancelling clears the ID and leaves the destination saved, so whether a job is running has
    // to be read from JobID and not from the other fields.
    EXPECT_EQ(Prefs::Job::To(), "Munich");
    EXPECT_EQ(Below(board->Headercash.get(), "Balance")->GetComponent<Text>()->text, game::TsTools::MoneyStr(-300));
}

TEST_F(Board, ProgressShowsKilometresLeftFromFifteenPercentAndTheMarkerFacesTheWayDriven) {
    const struct {
        const char* from;
        const char* to;
        // Percent of the way driven, from 0 to 100, while pos below is a fraction of the route
        // from 0 to 1.
        float p;
        bool label;
        const char* left;
        // There is one route object for both directions, laid from Berlin to Munich. Driving to
        // Berlin therefore counts from its far end: 40 percent done is 1 - 0.40 = 0.60, with the
        // marker facing backward.
        float pos;
        SplineOrientation facing;
    } cases[] = {
        {"Berlin", "Munich", 10, false, "270 KM", 0.10f, SplineOrientation::Forward},
        {"Berlin", "Munich", 15, true, "255 KM", 0.15f, SplineOrientation::Forward},
        {"Munich", "Berlin", 40, true, "180 KM", 0.60f, SplineOrientation::Backward},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + std::to_string(c.p));
        Open();
        Prefs::Job::SetJobID(2);
        Prefs::Job::SetName("Woods");
        Prefs::Job::SetFrom(c.from);
        Prefs::Job::SetTo(c.to);
        Prefs::Job::SetKm(300);
        Prefs::Job::SetReward(3000);
        // 0.873 is the part still whole, so 12.7 percent is damaged and the menu rounds it to 13.
        Prefs::SetTrailerDamage(0.873f);
        game::Init::Find()->_navYuzde = c.p;
        board->SetCurrentJobMenu();
        SceneObject* km = Page("Panel/CurrentJob/Perc/Fill Area/Fill/Km");
        EXPECT_EQ(km->activeSelf(), c.label);
        // The text is filled in even while the label is hidden: at 10 percent, 300 - 30 = 270 km
        // are left. The label itself appears from 15 percent, that value included.
        EXPECT_EQ(km->GetComponent<Text>()->text, c.left);
        EXPECT_NEAR(board->pos, c.pos, 1e-5);
        EXPECT_EQ(board->isDirectionCorrect, c.facing == SplineOrientation::Forward);
        EXPECT_EQ(board->sc->orientation, c.facing);
        EXPECT_EQ(TextAt("Panel/CurrentJob/CargoDamage/Value"), "% 13");
        // The rate is the saved reward divided by the kilometres, 3000 / 300.
        EXPECT_EQ(TextAt("Panel/CurrentJob/KMP/Value"), "$ 10");
        EXPECT_EQ(TextAt("Panel/CurrentJob/Path"), std::string(c.from) + " to " + c.to);
        EXPECT_TRUE(SceneObject::Find("Assets/MenuNavigation/Navs/BerlinToMunich") != nullptr);
        // The marker is not expected at once; it gets a few frames to be set on the route.
        Frames(3);
        EXPECT_TRUE(board->tractor->gameObject().activeSelf()) << "the marker shows once it is on the route";
    }
}

TEST_F(Board, TheMapsLimitsWidenAsItZoomsIn) {
    Open();
    auto* orbit = Page("Nav/RawImage")->GetComponent<game::OrbitMap>();
    ASSERT_NE(orbit, nullptr);
    const struct {
        float distance;
        // The limits the orbit is held to at this distance. From 90 to 40 the horizontal range
        // grows from 410 to 1110, and a distance of 10 gives the same limits as 40.
        float minX, maxX, minY, maxY;
    } cases[] = {{40, 90, 1200, -1700, -445}, {90, 790, 1200, -1500, -1245}, {10, 90, 1200, -1700, -445}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        // Starting values far outside the map on either side make the result the limit itself, so
        // each corner is checked in turn.
        for (float x : {-1e6f, 1e6f})
            for (float y : {-1e6f, 1e6f}) {
                // SetOrbit writes the clamped values back into these fields, so all three are set
                // again for each corner.
                orbit->distance = c.distance;
                orbit->m_orbitX = x;
                orbit->m_orbitY = y;
                orbit->SetOrbit();
                EXPECT_NEAR(orbit->m_orbitX, x < 0 ? c.minX : c.maxX, 1e-2);
                EXPECT_NEAR(orbit->m_orbitY, y < 0 ? c.minY : c.maxY, 1e-2);
            }
    }
    EXPECT_FLOAT_EQ(orbit->distance, 40) << "clamped to the closest zoom";
    // The rig follows, and the map camera's field of view is the distance.
    EXPECT_EQ(orbit->NavCam->localPosition().x, orbit->m_orbitX);
    EXPECT_FLOAT_EQ(orbit->NavCam->Find("MenuNavCam")->gameObject().GetComponent<Camera>()->fieldOfView, 40);
}

TEST_F(Board, TheMapIsDrawnWithoutFogAndTheWorldsLightComesBack) {
    Open();
    auto* cam =
        SceneObject::Find("Assets/MenuNavigation/NavRig/NavCam/MenuNavCam")->GetComponent<game::MenuNavigationCamera>();
    ASSERT_NE(cam, nullptr);
    // Fog on and a colour with unequal parts, so that a restore which only put in defaults would
    // be noticed.
    RenderSettings::fog = true;
    const Color world{0.3f, 0.2f, 0.1f, 1};
    RenderSettings::SetAmbientLight(world);
    // The two render hooks are called by hand as a pair: the first changes the fog and the ambient
    // light, the second gives back what it found.
    cam->OnPreRender();
    EXPECT_FALSE(RenderSettings::fog);
    EXPECT_EQ(RenderSettings::ambientLight().r, cam->bcolor.r);
    cam->OnPostRender();
    EXPECT_TRUE(RenderSettings::fog);
    EXPECT_EQ(RenderSettings::ambientLight().r, world.r);
    EXPECT_EQ(RenderSettings::ambientLight().b, world.b);
}

TEST_F(Board, TakingAJobOverAnotherLeavesOneTrailerInTheWorld) {
    Open();
    board->jobs.clear();
    AddJob("CurtainSide", 1, "Berlin", "Munich", 476, 4000);
    AddJob("CurtainSide", 1, "Berlin", "Prague", 300, 3000);
    board->GetJob(1, true, false);
    // Asked for while the first job is still running, so its trailer has to make way for the new
    // one.
    board->GetJob(2, true, false);
    EXPECT_EQ(Prefs::Job::To(), "Prague");
    Frames(1);
    int trailers = 0;
    // A trailer that has been destroyed may still turn up in the search by tag, so those marked as
    // destroyed are not counted.
    for (SceneObject* o : SceneObject::FindGameObjectsWithTag("Trailer")) trailers += o->IsDestroyed() ? 0 : 1;
    EXPECT_EQ(trailers, 1);
}

TEST_F(Board, AJobWhoseTrailerCannotBePlacedEndsAtNoCostAndSaysSo) {
    Open();
    // An ordinary cancellation would take 4000 / 5 = 800 and leave -300, so an unchanged 500 shows
    // that this path does not charge.
    Prefs::SetMoney(500);
    board->jobs.clear();
    AddJob("NoSuchTrailer", 1, "Berlin", "Munich", 476, 4000);
    // Entered as bought, so that a missing purchase cannot be the reason for refusal and the
    // request gets as far as placing the trailer.
    Prefs::SetTruckBought("NoSuchTrailer");
    board->GetJob(1, true, false);
    EXPECT_EQ(Prefs::Job::JobID(), 0);
    EXPECT_FLOAT_EQ(Prefs::Money(), 500) << "no cancellation charge";
    EXPECT_FALSE(Prefs::IsTrailerContacted());
    EXPECT_EQ(SceneObject::FindWithTag("Trailer"), nullptr);
    EXPECT_TRUE(Page("Jobs")->activeSelf());
    // The player is back at the list with the reason showing, not on the page of a job that no
    // longer exists.
    EXPECT_FALSE(Page("Panel")->activeSelf());
    EXPECT_TRUE(Page("Jobs/Warn/NotOk")->activeInHierarchy());
    EXPECT_EQ(TextAt("Jobs/Warn/NotOk/Text"),
              "This trailer cannot be brought to the yard right now.\nThe job was cancelled at no cost.");
    // The offer of an advertisement is switched off here, since it would only ask for the same
    // trailer again.
    EXPECT_FALSE(Page("Jobs/Warn/NotOk/Ad")->GetComponent<Button>()->interactable);
}
