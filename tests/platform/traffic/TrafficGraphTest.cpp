// The lane graph: lengths and points, routing, crossing connectors, and faulty lanes.
#include <gtest/gtest.h>

#include "TrafficTestRoads.h"
#include "platform/traffic/TrafficGraph.h"

using namespace platform;
using namespace traffic_test;

TEST(TrafficGraph, SamplesAlongALaneAndFindsTheNearestLane) {
    TrafficGraph g;
    g.Build(TwoLanes(1000));
    EXPECT_NEAR(g.lane(0).length, 1000, 1e-2);
    Vector3 p, d;
    g.Sample(0, 250, p, d);
    EXPECT_NEAR(p.z, 250, 1e-3);
    EXPECT_NEAR(p.x, 3.6f, 1e-4);
    EXPECT_NEAR(d.z, 1, 1e-5);
    float s = 0, off = 0;
    EXPECT_EQ(g.Nearest({0.5f, 0, 400}, s, off), 1);
    EXPECT_NEAR(s, 400, 1e-2);
    EXPECT_NEAR(off, 0.5f, 1e-4);
}

TEST(TrafficGraph, RoutesThroughConnectorsAndSaysWhenThereIsNoWay) {
    TrafficGraph g;
    g.Build(Cross());
    EXPECT_EQ(g.Route(0, 1), (std::vector<int>{0, 4, 1}));
    EXPECT_EQ(g.Route(2, 3), (std::vector<int>{2, 5, 3}));
    EXPECT_TRUE(g.Route(0, 3).empty()) << "no turn from the south into the east road";
    EXPECT_TRUE(g.Route(0, 99).empty());
}

TEST(TrafficGraph, ConnectorsThatCrossConflictAndPlainLanesDoNot) {
    TrafficGraph g;
    g.Build(Cross());
    EXPECT_EQ(g.lane(4).conflicts, std::vector<int>{5});
    EXPECT_EQ(g.lane(5).conflicts, std::vector<int>{4});
    EXPECT_TRUE(g.lane(0).conflicts.empty());
    // Two connectors of one place that keep apart do not make anyone wait.
    auto l = Cross();
    l[5].points = Line({-10, 0, 40}, {10, 0, 40}, 10);
    g.Build(l);
    EXPECT_TRUE(g.lane(4).conflicts.empty());
}

TEST(TrafficGraph, FaultyLanesAreLeftOutAndSaidOnce) {
    auto l = Cross();
    l[1].points.resize(1);  // one point: no lane
    l[2].next = {5, 42, 2}; // a lane that does not exist, and itself
    l[3].points[4].x = NAN; // not a number
    std::vector<std::string> problems;
    TrafficGraph g;
    g.Build(l, &problems);
    EXPECT_FALSE(g.Valid(1));
    EXPECT_FALSE(g.Valid(3));
    EXPECT_TRUE(g.lane(4).next.empty()) << "the way into the dropped lane goes too";
    EXPECT_EQ(g.lane(2).next, std::vector<int>{5});
    EXPECT_EQ(problems.size(), 6u) << ::testing::PrintToString(problems);
    for (const auto& sp : g.spawnPoints()) EXPECT_TRUE(g.Valid(sp.lane) && g.lane(sp.lane).junction < 0);
}
