/*
 * Watches the truck from a fixed spot, turning and zooming to follow it, and moves to a new spot
 * once the truck is too far off. UpdateCamera measures `dist` last, so each frame's zoom and jump
 * use the distance from the frame before. OnActivate saves the field of view that OnDeactivate
 * restores.
 */
#include "world/CameraLookAt.h"

#include "platform/content/Fields.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"

using namespace platform;

namespace game {

void CameraLookAt::Fields(FieldSet<CameraLookAt>& f) {
    using C = CameraLookAt;
    f("damping", &C::damping)("minFov", &C::minFov)("maxFov", &C::maxFov)("fovSpeed", &C::fovSpeed);
    f("fovDamping", &C::fovDamping)("autoFov", &C::autoFov)("fovAxis", &C::fovAxis);
    f("enableMovement", &C::enableMovement)("movementSpeed", &C::movementSpeed)("movementDamping", &C::movementDamping);
    f("forwardAxis", &C::forwardAxis)("sidewaysAxis", &C::sidewaysAxis)("verticalAxis", &C::verticalAxis);
    f("m_fov", &C::m_fov)("dist", &C::dist);
}

void CameraLookAt::Initialize(Transform& self) { m_camera = self.gameObject().GetComponent<Camera>(); }

void CameraLookAt::OnActivate(Transform& self, Transform* target, const Vector3& targetOffset) {
    (void)self, (void)target, (void)targetOffset;
    if (!m_camera) return;
    m_fov = m_camera->fieldOfView;
    m_camera->fieldOfView = 40;
}

void CameraLookAt::OnDeactivate(Transform& self, Transform* target, const Vector3& targetOffset) {
    (void)self, (void)target, (void)targetOffset;
    if (m_camera) m_camera->fieldOfView = m_fov;
}

void CameraLookAt::UpdateCamera(Transform& self, Transform* target, const Vector3& targetOffset, float z) {
    (void)z;
    if (!target) return;
    const Vector3 aim = target->position() + targetOffset;
    const Vector3 toAim = aim - self.position();
    // With the camera exactly at the aim point there is no direction to look in, so the rotation
    // stays.
    if (SqrMagnitude(toAim) > 0)
        self.SetRotation(Slerp(self.rotation(), LookRotation(toAim), damping * Time::deltaTime()));
    // Zooms in as the truck goes away: 40 degrees at 75 units.
    if (dist < 130 && m_camera) m_camera->fieldOfView = 40 - 0.35f * (dist - 75);
    // Between 130 and 150 the zoom holds its last value. The new spot is 110 ahead, 5 up and at
    // most 15 aside, about 111 away, so the next frame does not jump again.
    if (dist > 150) {
        // Out of sight: wait by the road ahead of the truck and watch it come past.
        const float side = static_cast<float>(Random::Range(-15, 15));
        const float yaw = target->eulerAngles().y;
        self.SetPosition(target->position() + Euler(0, yaw - 180, 0) * Vector3(side, 5, -110));
        // Turns at once; easing from the old spot's rotation would swing the view round.
        self.LookAt(aim);
    }
    dist = Distance(self.position(), target->position());
}

} // namespace game
