/*
 * Turns mouse drag and wheel into two angles and a distance, then sets the camera on a sphere
 * around a point above the target. LateUpdate changes and limits these numbers; Place only reads
 * them, so it can also be called right after target is set.
 */
#include "garage/StageOrbit.h"

#include "platform/content/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"

using namespace platform;

namespace game {

void StageOrbit::Fields(FieldSet<StageOrbit>& f) {
    f("target", &StageOrbit::target)("distance", &StageOrbit::distance)("distanceMin", &StageOrbit::distanceMin)(
        "distanceMax", &StageOrbit::distanceMax)("xSpeed", &StageOrbit::xSpeed)("ySpeed", &StageOrbit::ySpeed)(
        "yMin", &StageOrbit::yMin)("yMax", &StageOrbit::yMax)("x", &StageOrbit::x)("y", &StageOrbit::y)(
        "height", &StageOrbit::height);
}

void StageOrbit::LateUpdate() {
    if (!target) return;
    if (Input::GetMouseButton(0)) {
        x += Input::GetAxis("Mouse X") * xSpeed;
        y = Clamp(y - Input::GetAxis("Mouse Y") * ySpeed, yMin, yMax);
    }
    distance = Clamp(distance - 2 * Input::GetAxis("Mouse ScrollWheel"), distanceMin, distanceMax);
    Place();
}

void StageOrbit::Place() {
    if (!target) return;
    const Quaternion rotation = Euler(y, x, 0);
    const Vector3 look = target->position() + Vector3(0, height, 0);
    transform().SetRotation(rotation);
    // The offset runs back along the rotated z axis: both angles 0 and distance 9 give (0, 0, -9).
    transform().SetPosition(look + rotation * Vector3(0, 0, -distance));
}

} // namespace game
