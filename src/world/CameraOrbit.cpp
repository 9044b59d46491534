/*
 * Circles the camera around a target, turning mouse drags into yaw and pitch and the wheel into
 * distance. Start takes the angles from the scene pose, and LateUpdate changes them and eases the
 * camera toward the pose they describe, doing nothing without a target.
 */
#include "world/CameraOrbit.h"

#include "platform/content/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"

using namespace platform;

namespace game {

void CameraOrbit::Fields(FieldSet<CameraOrbit>& f) {
    f("target", &CameraOrbit::target)("distance", &CameraOrbit::distance)("xSpeed", &CameraOrbit::xSpeed);
    f("ySpeed", &CameraOrbit::ySpeed)("yMinLimit", &CameraOrbit::yMinLimit)("yMaxLimit", &CameraOrbit::yMaxLimit);
    f("distanceMin", &CameraOrbit::distanceMin)("distanceMax", &CameraOrbit::distanceMax);
    f("lerpSpeed", &CameraOrbit::lerpSpeed);
}

void CameraOrbit::Start() {
    const Vector3 e = transform().eulerAngles();
    x = e.y;
    y = e.x;
    // Keeps physics from turning the camera against the rotation set in LateUpdate.
    if (auto* body = gameObject().GetComponent<Rigidbody>()) body->SetFreezeRotation(true);
}

void CameraOrbit::LateUpdate() {
    if (!target) return;
    if (Input::GetMouseButton(0)) {
        x += Input::GetAxis("Mouse X") * xSpeed * distance * 0.02f;
        y -= Input::GetAxis("Mouse Y") * ySpeed * 0.02f;
    }
    // One turn is folded back before the clamp, so a pitch of 365 becomes 5 instead of sticking at
    // the upper limit.
    if (y < -360) y += 360;
    if (y > 360) y -= 360;
    y = Clamp(y, yMinLimit, yMaxLimit);
    const Quaternion rotation = Euler(y, x, 0);
    distance = Clamp(distance - 5 * Input::GetAxis("Mouse ScrollWheel"), distanceMin, distanceMax);
    const Vector3 from = target->position();
    const Vector3 toCamera = transform().position() - from;
    RaycastHit hit;
    if (SqrMagnitude(toCamera) > 1e-8f && Physics::Raycast(from, Normalized(toCamera), hit, Magnitude(toCamera)))
        distance -= hit.distance;
    const float dt = Time::deltaTime();
    transform().SetRotation(Slerp(transform().rotation(), rotation, lerpSpeed * 2 * dt));
    const Vector3 wanted = from + rotation * Vector3(0, 0, -distance);
    // The factor stops at 1, so a long frame cannot overshoot: lerpSpeed 2 and 0.6 seconds would
    // give 1.2.
    transform().SetPosition(Lerp(transform().position(), wanted, Clamp(lerpSpeed * dt, 0.0f, 1.0f)));
}

} // namespace game
