// The route guidance: the saved progress format, the distance-left pass on a small
// hand-made route, and the real route template built for jobs in the world scene.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "LiveWorld.h"
#include "platform/content/Content.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/spline/Spline.h"
#include "platform/store/Store.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/Prefs.h"
#include "world/Init.h"
#include "world/NavigationCamera.h"
#include "world/NavigationPath.h"

using namespace platform;
using game::Init;
using game::Prefs;

namespace {

TEST(RouteProgressFormat, WritesEachEntryWithTrueOrFalseAndTheShortestLength) {
    struct Case {
        std::vector<Init::NavPercentage> list;
        const char* saved;
    };
    const Case cases[] = {
        {{}, ""},
        {{{"RoadA", true, 812.5f}}, "RoadA:True:812.5|"},
        {{{"BerlinExit(Clone)", false, 0.1f}, {"BerlinToNorth(Clone)", true, 4321.f}},
         "BerlinExit(Clone):False:0.1|BerlinToNorth(Clone):True:4321|"},
        {{{"Big", false, 1e7f}}, "Big:False:10000000|"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Init::FormatNavPercentage(c.list), c.saved);
        auto back = Init::ParseNavPercentage(c.saved);
        ASSERT_EQ(back.size(), c.list.size()) << c.saved;
        for (size_t i = 0; i < back.size(); ++i) {
            EXPECT_EQ(back[i].Name, c.list[i].Name);
            EXPECT_EQ(back[i].Completed, c.list[i].Completed);
            EXPECT_EQ(back[i].Lenght, c.list[i].Lenght) << "the length reads back exactly";
        }
    }
    // What could not be read back as itself is not written.
    EXPECT_EQ(Init::FormatNavPercentage(
                  {{"A:B", true, 1}, {"C", true, std::numeric_limits<float>::quiet_NaN()}, {"D", false, 2}}),
              "D:False:2|");
}

TEST(RouteProgressFormat, BadEntriesAreLeftOutOneByOne) {
    struct Case {
        const char* saved;
        std::vector<std::string> kept;
        int dropped;
    };
    const Case cases[] = {
        {"garbage", {}, 1},
        {"RoadA:True:812.5|broken|RoadB:false:10|", {"RoadA", "RoadB"}, 1},
        {"RoadA:Yes:1|RoadB:True:abc|RoadC:True:12x|RoadD:True:|RoadE:True:5|", {"RoadE"}, 4},
        {"A:True:nan|B:True:inf|C:False:-3|D:True:1e999|E:True:7|", {"E"}, 4},
        {"A:True:1:2|:True:1|B:True:3|B:False:4|||", {"B"}, 5},
        {"RoadA:True:812.5", {"RoadA"}, 0}, // the last bar lost: the entry is whole
    };
    for (const Case& c : cases) {
        int dropped = -1;
        auto got = Init::ParseNavPercentage(c.saved, dropped);
        std::vector<std::string> names;
        for (auto& e : got) names.push_back(e.Name);
        EXPECT_EQ(names, c.kept) << c.saved;
        EXPECT_EQ(dropped, c.dropped) << c.saved;
    }
}

TEST(RouteProgressFormat, KilometresLeft) {
    struct Case {
        float km, percent;
        const char* text;
    };
    for (const Case& c : {Case{250, 40, "150 KM"}, Case{250, 100, "0 KM"}, Case{250, 0, "250 KM"},
                          Case{476, 50.5f, "235 KM"}, Case{37.9f, 0, "37 KM"}})
        EXPECT_EQ(Init::KmLeftText(c.km, c.percent), c.text) << c.km << " " << c.percent;
}

// A route of two straight pieces along +z, as the template places them under a root
// turned upside down: an exit from z 0 to 1000 and a road from z 1000 to 2000; and a
// city entry, driven from its last point to its first, from z 2000 to 2500.
class SmallRoute : public ::testing::Test {
protected:
    void SetUp() override {
        Stores::OpenInMemory();
        SceneObject* cam = SceneObject::Create("Main Camera");
        init = cam->AddComponent<Init>();
        SceneObject* root = SceneObject::Create("NavigationPath");
        root->transform().SetPositionAndRotation({0, -2, 0}, Euler(180, 0, 0));
        init->_navPath = &root->transform();
        Piece("TownExit(Clone)", 0, 1000);
        Piece("Town-Connector(Clone)", 1000, 1000.5f);
        Piece("TownToCity(Clone)", 1000, 2000);
        Piece("CityEnter(Clone)", 2500, 2000);
        label = cam->AddComponent<Text>();
        init->KMLeft = label;
        init->_navPercTotalLength = init->RouteLength();
        init->_percTotatlKm = 250;
    }
    void TearDown() override { Stores::Close(); }
    void Piece(const char* name, float z0, float z1) {
        SceneObject* p = SceneObject::Create(name, init->_navPath.get());
        p->transform().SetLocalRotation(Euler(180, 0, 0));
        p->AddComponent<game::NavigationPath>();
        p->AddComponent<Spline>();
        for (int i = 0; i <= 4; ++i) {
            SceneObject* c = SceneObject::Create(std::to_string(i), &p->transform());
            c->transform().SetLocalPosition({0, 2, z0 + (z1 - z0) * static_cast<float>(i) / 4});
        }
    }
    Runtime rt;
    Init* init = nullptr;
    Text* label = nullptr;
};

TEST_F(SmallRoute, APieceCountsOnlyOnceTheTruckCameWithin120MetresOfItsEntry) {
    // Connectors are drawn but not counted.
    EXPECT_NEAR(init->_navPercTotalLength, 2500, 0.5f);
    // A truck that first shows up 130 m along the exit has not come by its entry.
    init->UpdateLeftLength({0, 0, 130});
    EXPECT_TRUE(init->navperc.empty());
    // Within 120 m of the entry it is taken up, and measured from then on.
    init->UpdateLeftLength({0, 0, 100});
    init->UpdateLeftLength({0, 0, 130});
    ASSERT_EQ(init->navperc.size(), 1u);
    EXPECT_EQ(init->navperc[0].Name, "TownExit(Clone)");
    EXPECT_NEAR(init->_navPercFinishedLength, 130, 0.5f);

    // Beside the road 125 m short of its start: the road's nearest point is its start, but
    // the truck is not near enough to count it.
    init->UpdateLeftLength({0, 0, 875});
    EXPECT_EQ(init->navperc.size(), 1u);
    // 119 m before the road's start: within reach, but nothing of it is covered yet.
    init->UpdateLeftLength({0, 0, 881});
    EXPECT_EQ(init->navperc.size(), 1u) << "a piece not yet started (progress 0) is not taken up";
    // 100 m into the road: the exit is done (over 99 %), 100 m of the road counted.
    init->UpdateLeftLength({3, 0, 1100});
    ASSERT_EQ(init->navperc.size(), 2u);
    EXPECT_TRUE(init->navperc[0].Completed);
    EXPECT_FALSE(init->navperc[1].Completed);
    EXPECT_NEAR(init->_navPercFinishedLength, 1100, 1.0f);
    EXPECT_NEAR(init->_navYuzde, 44, 0.05f);
    EXPECT_EQ(label->text, "140 KM");

    // The city entry is driven from its last point: 100 m past z 2000 is 100 m in.
    init->UpdateLeftLength({0, 0, 2100});
    ASSERT_EQ(init->navperc.size(), 3u);
    EXPECT_EQ(init->navperc[2].Name, "CityEnter(Clone)");
    EXPECT_NEAR(init->_navPercFinishedLength, 2100, 1.5f);
    // A completed piece counts whole without being measured again, wherever the truck is.
    init->UpdateLeftLength({0, 0, 2500});
    EXPECT_NEAR(init->_navYuzde, 100, 0.05f);
    EXPECT_EQ(label->text, "0 KM");
}

TEST_F(SmallRoute, ARestoredPieceIsMeasuredWhereverTheTruckIsAndBadEntriesAreSaidOnce) {
    LogCapture log;
    const int dropped = init->RestoreNavPercentage(
        "TownExit(Clone):True:1000|NoSuchRoad(Clone):True:5|TownToCity(Clone):False:1000|broken|"
        "CityEnter(Clone):True:inf|");
    EXPECT_EQ(dropped, 3);
    EXPECT_EQ(log.Count("route: "), 1) << log.Text();
    ASSERT_EQ(init->navperc.size(), 2u);
    // 300 m into the road, far from its entry: it was started before the save, so it counts.
    init->UpdateLeftLength({0, 0, 1300});
    EXPECT_NEAR(init->_navPercFinishedLength, 1300, 1.0f);
}

// ---- the real template and world

class RouteInWorld : public live_world::LiveWorld {
protected:
    void SaveJob(const char* from, const char* to, bool coupled, const char* progress = "") {
        Prefs::Job::SetJobID(7);
        Prefs::Job::SetName("CurtainSide");
        Prefs::Job::SetFrom(from);
        Prefs::Job::SetTo(to);
        Prefs::Job::SetKm(476);
        Prefs::Job::SetReward(3000);
        Prefs::SetIsTrailerContacted(coupled);
        Prefs::SetNavPercentage(progress);
        Prefs::SetCurrentCity(from);
    }
    static std::set<std::string> PieceNames(Transform* root) {
        std::set<std::string> out;
        for (size_t i = 0; root && i < root->childCount(); ++i) out.insert(root->GetChild(i)->name());
        return out;
    }
};

TEST_F(RouteInWorld, BerlinToMunichIsBuiltHiddenFromExactlyItsPieces) {
    SaveJob("Berlin", "Munich", false);
    Load();
    Frames(2);
    Init* init = Init::Find();
    ASSERT_NE(init, nullptr);
    ASSERT_TRUE(init->_navPath);
    EXPECT_EQ(init->_navPath->name(), "NavigationPath");
    EXPECT_FALSE(init->_navPath->gameObject().activeSelf()) << "hidden until the trailer is coupled";
    EXPECT_EQ(init->_navPath->position(), Vector3(0, -2, 0));
    const std::set<std::string> expected = {
        "BerlinExit(Clone)",           "MunichEnter(Clone)",          "BerlinToNorth(Clone)",
        "NorthToLeipzig(Clone)",       "LeipzigToCentre(Clone)",      "CentreToMunich(Clone)",
        "North-Berlin-Leipzig(Clone)", "Leipzig-North-Centre(Clone)", "Centre-Leipzig-Munich(Clone)"};
    EXPECT_EQ(PieceNames(init->_navPath), expected);
    SceneObject* spot = rt->activeScene().FindIncludingInactive("Areas/DeliverAreas/Munich/ParkSpot(Clone)");
    ASSERT_NE(spot, nullptr);
    EXPECT_LT(
        Distance(
            spot->transform().position(),
            rt->activeScene().FindIncludingInactive("Areas/DeliverAreas/Munich/ParkPoint")->transform().position()),
        0.01f);
    Seconds(5);
    EXPECT_FALSE(init->_calculatePerc) << "a hidden route is not measured";
}

TEST_F(RouteInWorld, EveryCityPairsRouteRunsFromTheExitToTheEntryWithoutAGap) {
    Load();
    Frames(1);
    Init* init = Init::Find();
    ASSERT_NE(init, nullptr);
    const char* cities[] = {"Berlin", "Bremen", "Leipzig", "Frankfurt", "Prague",
                            "Munich", "Milan",  "Venice",  "Vienna"};
    auto ends = [](Transform* p, Vector3& a, Vector3& b) {
        const bool back = p->name().find("Enter") != std::string::npos;
        a = p->GetChild(back ? p->childCount() - 1 : 0)->position();
        b = p->GetChild(back ? 0 : p->childCount() - 1)->position();
    };
    for (const char* from : cities)
        for (const char* to : cities) {
            if (std::string(from) == to) continue;
            Prefs::Job::SetFrom(from);
            Prefs::Job::SetTo(to);
            init->SetNavigation(true, false);
            Transform* root = init->_navPath;
            ASSERT_NE(root, nullptr);
            // Walk from the exit's end over the road pieces (junction turns overlap the
            // roads they join) to the entry of the destination.
            Vector3 a, at;
            ends(root->Find(std::string(from) + "Exit(Clone)"), a, at);
            std::vector<Transform*> roads;
            for (size_t i = 0; i < root->childCount(); ++i)
                if (root->GetChild(i)->name().find('-') == std::string::npos &&
                    root->GetChild(i)->name().find("Exit") == std::string::npos &&
                    root->GetChild(i)->name().find("Enter") == std::string::npos)
                    roads.push_back(root->GetChild(i));
            ASSERT_FALSE(roads.empty()) << from << " " << to;
            size_t junctions = root->childCount() - roads.size() - 2;
            EXPECT_EQ(junctions, roads.size() - 1) << from << " " << to << ": one turn between two roads";
            while (!roads.empty()) {
                auto next = std::min_element(roads.begin(), roads.end(), [&](Transform* x, Transform* y) {
                    Vector3 xa, xb, ya, yb;
                    ends(x, xa, xb);
                    ends(y, ya, yb);
                    return Distance(xa, at) < Distance(ya, at);
                });
                Vector3 na, nb;
                ends(*next, na, nb);
                ASSERT_LT(Distance(na, at), 60) << from << " " << to << " at " << (*next)->name();
                at = nb;
                roads.erase(next);
            }
            Transform* enter = root->Find(std::string(to) + "Enter(Clone)");
            ASSERT_NE(enter, nullptr);
            Vector3 ea, eb;
            ends(enter, ea, eb);
            EXPECT_LT(Distance(ea, at), 60) << from << " " << to;
        }
}

TEST_F(RouteInWorld, ACoupledTrailerRestoresTheRouteWithItsProgressAndFinishJobClearsAll) {
    SaveJob("Berlin", "Munich", true,
            "BerlinExit(Clone):True:812.5|NotOnThisRoute(Clone):True:5|BerlinToNorth(Clone):False:nan|");
    LogCapture log;
    Load();
    Frames(2);
    Init* init = Init::Find();
    ASSERT_NE(init, nullptr);
    ASSERT_TRUE(init->_navPath);
    EXPECT_TRUE(init->_navPath->gameObject().activeSelf());
    Seconds(1.2f);
    EXPECT_TRUE(init->_calculatePerc);
    EXPECT_GT(init->_navPercTotalLength, 10000);
    ASSERT_GE(init->navperc.size(), 1u);
    EXPECT_EQ(init->navperc[0].Name, "BerlinExit(Clone)");
    EXPECT_TRUE(init->navperc[0].Completed);
    EXPECT_EQ(init->navperc[0].Lenght, 812.5f);
    EXPECT_EQ(log.Count("of the saved route progress could not be used"), 1) << log.Text();
    Seconds(3.2f);
    ASSERT_NE(init->KMLeft, nullptr);
    EXPECT_NE(init->KMLeft->text.find(" KM"), std::string::npos) << init->KMLeft->text;
    ASSERT_NE(init->NavPercImage, nullptr);
    EXPECT_TRUE(init->NavPercImage->gameObject().activeSelf());
    init->SaveGame();
    EXPECT_EQ(Prefs::NavPercentage().rfind("BerlinExit(Clone):True:812.5|", 0), 0u) << Prefs::NavPercentage();

    init->FinishJob();
    EXPECT_EQ(init->KMLeft->text, "");
    EXPECT_EQ(init->KMLeftInside ? init->KMLeftInside->text : "", "");
    EXPECT_FALSE(init->NavPercImage->gameObject().activeSelf());
    EXPECT_EQ(Prefs::NavPercentage(), "");
    EXPECT_TRUE(init->navperc.empty());
    EXPECT_EQ(init->_navYuzde, 0);
    Frames(1);
    EXPECT_EQ(rt->activeScene().FindIncludingInactive("/NavigationPath"), nullptr);
    Seconds(4);
    EXPECT_EQ(init->KMLeft->text, "") << "the loop ends without writing";
}

TEST_F(RouteInWorld, ThePauseHoldsTheRouteLoopsAndTheMiniMapKeepsDrawing) {
    SaveJob("Berlin", "Munich", true);
    Load();
    Frames(2);
    Init* init = Init::Find();
    ASSERT_NE(init, nullptr);
    auto* nav = rt->activeScene().FindIncludingInactive("Assets/NavigationCamera")->GetComponent<game::NavigationCamera>();
    ASSERT_NE(nav, nullptr);
    ASSERT_TRUE(nav->target);
    Time::SetTimeScale(0);
    Time::SetFixedDeltaTime(0);
    Frames(1);
    nav->target->SetPosition(nav->target->position() + Vector3(300, 0, 0));
    Seconds(5);
    EXPECT_FALSE(init->_calculatePerc) << "no game time has passed";
    // The mini-map counts real time: it has kept up with the truck while the world stood still.
    EXPECT_NEAR(Distance(nav->transform().position(), nav->target->position()), std::hypot(80.0f, 70.0f), 0.5f);
    Time::SetTimeScale(1);
    Time::SetFixedDeltaTime(0.02f);
    Seconds(4.5f);
    EXPECT_TRUE(init->_calculatePerc);
    EXPECT_NE(init->KMLeft->text.find(" KM"), std::string::npos) << init->KMLeft->text;
}

TEST_F(RouteInWorld, TheSavedProgressIsKeptUntilTheRestoredRouteTakesItUp) {
    SaveJob("Berlin", "Munich", true, "BerlinExit(Clone):True:812.5|");
    Load();
    Frames(2);
    Init::Find()->SaveGame(); // the app paused within the first second
    EXPECT_EQ(Prefs::NavPercentage(), "BerlinExit(Clone):True:812.5|");
}

} // namespace

namespace {

// Progress left in the save without a job (or from the job before) is no new route's.
TEST_F(RouteInWorld, ProgressLeftInTheSaveIsNotANewJobsRoute) {
    Prefs::SetNavPercentage("BerlinExit(Clone):True:812.5|");
    Load();
    Frames(2);
    Init* init = Init::Find();
    ASSERT_NE(init, nullptr);
    EXPECT_TRUE(init->savedPercentage.empty()) << "no job in progress: nothing to restore";
}

} // namespace
