/*
 * Turns the acceleration of the rigid body above this object into a damped tilt. Start finds that
 * body and stores the rest pose. Each physics step then derives accel_ from the change in
 * velocity, and each frame eases pitch_ and roll_ towards the angles accel_ asks for.
 */
#include "platform/vehicle/Drv_Chassis.h"

#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

void Drv_Chassis::Fields(FieldSet<Drv_Chassis>& f) {
    f("chassisVerticalLean", &Drv_Chassis::chassisVerticalLean)("chassisHorizontalLean", &Drv_Chassis::chassisHorizontalLean);
    f("maxLean", &Drv_Chassis::maxLean)("leanSpeed", &Drv_Chassis::leanSpeed);
}

void Drv_Chassis::Start() {
    Transform* parent = transform().parent();
    body_ = parent ? parent->gameObject().GetComponentInParent<Rigidbody>() : nullptr;
    // Turning an object that holds simulated bodies would move those bodies by hand.
    leans_ = body_ && gameObject().GetComponentsInChildren<Rigidbody>(true).empty();
    rest_ = transform().localRotation();
    // Starting from the current velocity keeps an already moving body from showing a false jolt on
    // the first step.
    if (body_) lastVelocity_ = body_->velocity();
}

void Drv_Chassis::FixedUpdate() {
    Rigidbody* rb = body_.get();
    if (!leans_ || !rb) return;
    const float dt = Time::deltaTime();
    if (!(dt > 0)) return;
    const Vector3 v = rb->velocity();
    accel_ = rb->transform().InverseTransformDirection((v - lastVelocity_) / dt);
    lastVelocity_ = v;
}

void Drv_Chassis::Update() {
    if (!leans_ || !body_) return;
    const float k = Time::deltaTime() * leanSpeed;
    // With a factor of 0.4, accel_.z = -5 asks for 2 degrees; -10 asks for 4 and is held at a
    // maxLean of 3.
    pitch_ = Lerp(pitch_, Clamp(-accel_.z * chassisVerticalLean, -maxLean, maxLean), k);
    roll_ = Lerp(roll_, Clamp(accel_.x * chassisHorizontalLean, -maxLean, maxLean), k);
    // Built from rest_ rather than the current rotation, so the lean cannot add up from frame to
    // frame.
    transform().SetLocalRotation(rest_ * Euler(pitch_, 0, roll_));
}

} // namespace platform
