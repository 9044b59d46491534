#pragma once
// One lane of the road-traffic graph, as the world content describes it: a polyline at
// road height, the lanes it leads into, its neighbours in the same carriageway and its
// speed limit. Lanes of a meeting place (a junction, a city entry, a turning point) carry
// the place's number; cars give way to each other on those.
//
//   {"type": "TrafficLane", "id": 12, "points": [[0, 0.15, 0], [0, 0.15, 40]],
//    "next": [13, 14], "left": 11, "right": -1, "speedLimit": 25, "junction": -1, "turn": 0}
#include <vector>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class TrafficLane : public Component {
public:
    int id = -1;
    std::vector<Vector3> points;
    std::vector<int> next;
    int left = -1;            // the lane beside this one towards the median, same direction
    int right = -1;           // the lane beside it towards the kerb
    float speedLimit = 13.9f; // metres per second
    int junction = -1;        // the meeting place this connector crosses, -1 for a plain lane
    int turn = 0;             // -1 a left turn, 1 a right turn, 0 straight on

    static void Fields(FieldSet<TrafficLane>& f);
};

} // namespace platform
