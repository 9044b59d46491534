#pragma once
// Small road layouts for the traffic tests: a straight two-lane carriageway, and a cross
// where two roads meet through connectors of one meeting place.
#include <vector>

#include "platform/traffic/TrafficGraph.h"

namespace traffic_test {

using platform::TrafficLaneInput;
using platform::Vector3;

inline std::vector<Vector3> Line(Vector3 a, Vector3 b, int n = 20) {
    std::vector<Vector3> p;
    for (int i = 0; i <= n; ++i) p.push_back(a + (b - a) * (static_cast<float>(i) / n));
    return p;
}

// Lane 0: the slow (right) lane northwards, lane 1 the fast lane beside it, 3.6 m to its left.
inline std::vector<TrafficLaneInput> TwoLanes(float length = 2000, float speed = 25) {
    std::vector<TrafficLaneInput> l(2);
    l[0].points = Line({3.6f, 0, 0}, {3.6f, 0, length}, 100);
    l[1].points = Line({0, 0, 0}, {0, 0, length}, 100);
    l[0].left = 1;
    l[1].right = 0;
    l[0].speedLimit = l[1].speedLimit = speed;
    return l;
}

// A cross at the origin: lane 0 comes from the south and lane 2 from the west; connector 4
// goes on north into lane 1, connector 5 goes on east into lane 3. 4 and 5 cross.
inline std::vector<TrafficLaneInput> Cross() {
    std::vector<TrafficLaneInput> l(6);
    l[0].points = Line({0, 0, -300}, {0, 0, -10});
    l[1].points = Line({0, 0, 10}, {0, 0, 300});
    l[2].points = Line({-300, 0, 0}, {-10, 0, 0});
    l[3].points = Line({10, 0, 0}, {300, 0, 0});
    l[4].points = Line({0, 0, -10}, {0, 0, 10}, 10);
    l[5].points = Line({-10, 0, 0}, {10, 0, 0}, 10);
    l[4].junction = l[5].junction = 0;
    l[0].next = {4};
    l[4].next = {1};
    l[2].next = {5};
    l[5].next = {3};
    for (auto& x : l) x.speedLimit = 12;
    return l;
}

} // namespace traffic_test
