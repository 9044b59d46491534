// The traffic model on small roads: following, giving way, overtaking, obstacles.
#include <gtest/gtest.h>

#include <cmath>

#include "TrafficTestRoads.h"
#include "platform/traffic/TrafficSim.h"

using namespace platform;
using namespace traffic_test;

namespace {
constexpr float kDt = 1.0f / 50;

float Gap(const TrafficSim& sim, int behind, int ahead) {
    const auto& a = sim.car(ahead);
    const auto& b = sim.car(behind);
    return a.s - b.s - (a.length + b.length) / 2;
}
} // namespace

// A car closing on a stopped car, from several speeds: it stops behind it at the safe gap
// without ever touching it, and without stopping far short.
TEST(TrafficSim, ACarApproachingAStoppedCarStopsAtTheSafeGap) {
    for (float v : {5.0f, 15.0f, 25.0f, 33.0f}) {
        TrafficGraph g;
        g.Build(TwoLanes(3000, 34));
        TrafficSim sim(g, 4);
        int stopped = sim.Add(0, 1500, 0, 4.4f, 1.8f, 1, 0.0f); // a driver who wants no speed
        int car = sim.Add(0, 1200, v, 4.4f, 1.8f, 2);
        sim.car(car).laneTimer = 1e9f; // no overtaking here
        float least = 1e9f;
        for (int i = 0; i < 50 * 120; ++i) {
            sim.Step(kDt);
            least = std::min(least, Gap(sim, car, stopped));
        }
        SCOPED_TRACE(v);
        EXPECT_LT(sim.car(car).v, 0.05f);
        EXPECT_GT(least, 0.5f * sim.model.minimumGap) << "never closer than half the safe gap";
        EXPECT_NEAR(Gap(sim, car, stopped), sim.model.minimumGap, 1.0f);
        EXPECT_EQ(sim.CountOverlaps(), 0);
    }
}

TEST(TrafficSim, AFreeCarSettlesAtItsDesiredSpeedAndAFollowerKeepsItsTimeGap) {
    TrafficGraph g;
    g.Build(TwoLanes(20000, 25));
    TrafficSim sim(g, 4);
    int lead = sim.Add(0, 300, 20, 4.4f, 1.8f, 1, 0.8f);
    int car = sim.Add(0, 100, 25, 4.4f, 1.8f, 2, 1.0f);
    sim.car(car).laneTimer = sim.car(lead).laneTimer = 1e9f;
    for (int i = 0; i < 50 * 90; ++i) sim.Step(kDt);
    EXPECT_NEAR(sim.car(lead).v, 20, 0.5f);
    EXPECT_NEAR(sim.car(car).v, 20, 0.5f);
    // IDM's steady gap: s0 + vT over sqrt(1 - (v/v0)^4).
    float v = sim.car(car).v, v0 = 25;
    float expect = (sim.model.minimumGap + v * sim.model.timeGap) / std::sqrt(1 - std::pow(v / v0, 4.0f));
    EXPECT_NEAR(Gap(sim, car, lead), expect, 2.0f);
}

// Two cars reaching a cross at the same moment from different roads: one holds the
// crossing, the other waits at its stop line; their footprints never meet, and both get
// through. Started at many offsets so that every order of arrival is tried.
TEST(TrafficSim, TwoCarsMeetingAtAJunctionNeverOverlap) {
    for (float offset = -12; offset <= 12; offset += 1.5f) {
        TrafficGraph g;
        g.Build(Cross());
        TrafficSim sim(g, 4);
        int a = sim.Add(0, 200, 12, 4.4f, 1.8f, 1);
        int b = sim.Add(2, 200 + offset, 12, 4.4f, 1.8f, 2);
        int worst = 0, bothHeld = 0;
        for (int i = 0; i < 50 * 60; ++i) {
            sim.Step(kDt);
            worst = std::max(worst, sim.CountOverlaps());
            bothHeld += sim.Holders(4) > 0 && sim.Holders(5) > 0;
        }
        SCOPED_TRACE(offset);
        EXPECT_EQ(worst, 0);
        EXPECT_EQ(bothHeld, 0);
        EXPECT_EQ(sim.car(a).lane, 1) << "both get through in the end";
        EXPECT_EQ(sim.car(b).lane, 3);
    }
}

// A steady stream on one road does not keep a car on the other waiting for ever: whoever
// asked first for a crossing connector goes first.
TEST(TrafficSim, AStreamOnOneRoadDoesNotStarveTheOther) {
    TrafficGraph g;
    g.Build(Cross());
    TrafficSim sim(g, 40);
    int waiting = -1;
    float spawnTimer = 0;
    uint32_t seed = 2;
    int worst = 0;
    for (int i = 0; i < 50 * 90 && (waiting < 0 || sim.car(waiting).lane == 0); ++i) {
        // Once the stream runs, a car comes up to the cross from the south.
        if (i == 50 * 20) waiting = sim.Add(0, 200, 10, 4.4f, 1.8f, 1);
        // A car every two seconds from the west, for as long as the test runs.
        if ((spawnTimer -= kDt) <= 0 && sim.FreeAt(2, 20, 12)) {
            sim.Add(2, 20, 12, 4.4f, 1.8f, seed++);
            spawnTimer = 2.0f;
        }
        for (int k = 0; k < sim.capacity(); ++k)
            if (sim.car(k).active && sim.car(k).lane == 3 && sim.car(k).s > 250) sim.Remove(k);
        sim.Step(kDt);
        worst = std::max(worst, sim.CountOverlaps());
    }
    ASSERT_GE(waiting, 0);
    EXPECT_NE(sim.car(waiting).lane, 0) << "still waiting after more than a minute";
    EXPECT_EQ(worst, 0);
}

TEST(TrafficSim, AFasterCarOvertakesOnTheLeftAndComesBack) {
    TrafficGraph g;
    g.Build(TwoLanes(8000, 30));
    TrafficSim sim(g, 4);
    int slow = sim.Add(0, 400, 15, 16.5f, 2.5f, 1, 0.5f);
    int car = sim.Add(0, 250, 25, 4.4f, 1.8f, 2, 1.0f);
    sim.car(slow).laneTimer = 1e9f;
    bool wentLeft = false, signalled = false;
    int worst = 0;
    for (int i = 0; i < 50 * 80; ++i) {
        sim.Step(kDt);
        wentLeft = wentLeft || sim.car(car).lane == 1;
        signalled = signalled || sim.car(car).signal == -1;
        worst = std::max(worst, sim.CountOverlaps());
    }
    EXPECT_TRUE(wentLeft);
    EXPECT_TRUE(signalled);
    EXPECT_EQ(sim.car(car).lane, 0) << "back in the right lane";
    EXPECT_GT(sim.car(car).s, sim.car(slow).s + 30) << "ahead of the slow truck";
    EXPECT_EQ(worst, 0);
}

// The player's truck standing across the road: a car never drives into it; it stops and
// waits while the truck blocks both lanes, and goes round it when the other lane is free.
TEST(TrafficSim, ACarBlockedByTheTruckWaitsOrGoesRound) {
    struct Case {
        float centreX, halfLength;
        bool through;
    };
    for (Case k : {Case{1.8f, 6.0f, false}, Case{5.5f, 3.0f, true}}) {
        TrafficGraph g;
        g.Build(TwoLanes(3000, 25));
        TrafficSim sim(g, 4);
        int car = sim.Add(0, 500, 20, 4.4f, 1.8f, 1);
        TrafficObstacle truck;
        truck.centre = {k.centreX, 0, 800};
        truck.forward = {1, 0, 0};
        truck.halfLength = k.halfLength;
        truck.halfWidth = 1.3f;
        float least = 1e9f;
        for (int i = 0; i < 50 * 60; ++i) {
            sim.Step(kDt, &truck, 1);
            Vector3 p, f;
            sim.Pose(car, p, f);
            bool beside = std::fabs(p.x - k.centreX) < k.halfLength + 0.9f;
            if (beside && p.z < truck.centre.z) least = std::min(least, truck.centre.z - 1.3f - (p.z + 2.2f));
        }
        SCOPED_TRACE(k.centreX);
        EXPECT_GT(least, 1.0f) << "never into the truck";
        if (k.through) {
            EXPECT_GT(sim.car(car).s, 900) << "went round";
        } else {
            EXPECT_LT(sim.car(car).v, 0.05f);
            EXPECT_GT(sim.car(car).blockedFor, 30.0f);
        }
    }
}

TEST(TrafficSim, CarsTurnRoundAtADeadEndInsteadOfLeavingTheRoad) {
    auto l = TwoLanes(300, 12);
    l[1].right = l[0].left = -1;
    l[1].points = Line({0, 0, 300}, {0, 0, 0}, 20); // the way back
    l.push_back({});
    l[2].points = Line({3.6f, 0, 300}, {0, 0, 300}, 6);
    l[2].junction = 0;
    l[0].next = {2};
    l[2].next = {1};
    TrafficGraph g;
    g.Build(l);
    TrafficSim sim(g, 2);
    int car = sim.Add(0, 10, 10, 4.4f, 1.8f, 1);
    for (int i = 0; i < 50 * 50; ++i) sim.Step(kDt);
    EXPECT_EQ(sim.car(car).lane, 1);
    EXPECT_GT(sim.car(car).s, 100);
}
