/*
 * Copies one scene object's position to another a single time, in Awake, with a fixed rotation;
 * nothing moves unless both references are set.
 */
#include "garage/truckpos.h"

#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"

using namespace platform;

namespace game {

void truckpos::Fields(FieldSet<truckpos>& f) {
    f("truck", &truckpos::truck)("pos", &truckpos::pos)("map", &truckpos::map);
}

void truckpos::Awake() {
    if (!truck || !pos) return;
    // Only the position is read from `pos`; its own rotation has no effect.
    truck->transform().SetPositionAndRotation(pos->transform().position(), Euler(Vector3(0, 90, 0)));
}

} // namespace game
