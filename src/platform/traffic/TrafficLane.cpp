/*
 * Binds the field names used in world content to the lane's members, so that a described lane can
 * be filled in.
 */
#include "platform/traffic/TrafficLane.h"

#include "platform/content/Fields.h"

namespace platform {

void TrafficLane::Fields(FieldSet<TrafficLane>& f) {
    f("id", &TrafficLane::id)("points", &TrafficLane::points)("next", &TrafficLane::next);
    f("left", &TrafficLane::left)("right", &TrafficLane::right)("speedLimit", &TrafficLane::speedLimit);
    f("junction", &TrafficLane::junction)("turn", &TrafficLane::turn);
}

} // namespace platform
