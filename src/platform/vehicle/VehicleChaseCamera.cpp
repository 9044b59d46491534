/*
 * Follows the target from behind, with heading and height each trailing through its own damping.
 * yaw_ and y_ carry the smoothed values between frames. Reset() sets them straight from the
 * target, so activation starts without a long swing from an old view.
 */
#include "platform/vehicle/VehicleChaseCamera.h"

#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace platform {

void VehicleChaseCamera::Fields(FieldSet<VehicleChaseCamera>& f) {
    f("distance", &VehicleChaseCamera::distance)("height", &VehicleChaseCamera::height);
    f("lookHeight", &VehicleChaseCamera::lookHeight)("rotationDamping", &VehicleChaseCamera::rotationDamping);
    f("heightDamping", &VehicleChaseCamera::heightDamping)("slot", &VehicleChaseCamera::slot);
}

void VehicleChaseCamera::OnActivate(Transform& self, Transform* target, const Vector3& targetOffset) {
    Reset(self, target, targetOffset);
}

void VehicleChaseCamera::Reset(Transform& self, Transform* target, const Vector3& targetOffset) {
    if (!target) return;
    yaw_ = target->eulerAngles().y;
    y_ = target->position().y + height;
    UpdateCamera(self, target, targetOffset, 0);
}

void VehicleChaseCamera::UpdateCamera(Transform& self, Transform* target, const Vector3& targetOffset, float) {
    if (!target) return;
    const float dt = Time::deltaTime();
    const Vector3 pivot = target->TransformPoint(targetOffset);
    // The damping times the frame time is the share of the gap closed: 3 at 0.02 s closes 6
    // percent.
    yaw_ = LerpAngle(yaw_, target->eulerAngles().y, rotationDamping * dt);
    y_ = Lerp(y_, pivot.y + height, heightDamping * dt);
    // At yaw 0 with a distance of 6, a pivot at z = 10 puts the camera at z = 4.
    Vector3 pos = pivot - Euler(0, yaw_, 0) * Vector3(0, 0, distance);
    pos.y = y_;
    self.SetPosition(pos);
    // Aimed after the move, since the direction depends on the new position.
    self.LookAt(pivot + Vector3(0, lookHeight, 0));
}

} // namespace platform
