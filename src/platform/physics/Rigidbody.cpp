/*
 * Gives game code its handle on a simulated body. The setters store a setting here and then pass
 * it on: drag, gravity and constraints go to the built body at once, while mass, kinematic state
 * and centre of mass tell the world that the body changed. Until a simulation body exists,
 * velocities, sudden pushes and sleep requests wait in the component and are handed over when it
 * is built; after that, velocities are read from the simulation. Angular velocity is in degrees at
 * the interface and in radians when stored.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/content/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/bullet/WorldImpl.h"

namespace platform {

using detail::ToBt;
using detail::ToVec;

namespace {
// Looked up again at each call, since the current world can change. On null the setters just store
// their value, and a later build reads it from the component.
detail::WorldImpl* World() {
    auto* w = PhysicsWorld::Current();
    return w ? &w->impl() : nullptr;
}
} // namespace

void Rigidbody::Fields(FieldSet<Rigidbody>& f) {
    // These properties write through the setters, so a value set by field name gets the same
    // checks and reaches the world the same way as one set from code.
    f.Property<float>(
        "mass", [](const Rigidbody& r) { return r.mass_; }, [](Rigidbody& r, const float& v) { r.SetMass(v); });
    f.Property<float>(
        "drag", [](const Rigidbody& r) { return r.drag_; }, [](Rigidbody& r, const float& v) { r.SetDrag(v); });
    f.Property<float>(
        "angularDrag", [](const Rigidbody& r) { return r.angularDrag_; },
        [](Rigidbody& r, const float& v) { r.SetAngularDrag(v); });
    f.Property<bool>(
        "isKinematic", [](const Rigidbody& r) { return r.isKinematic_; },
        [](Rigidbody& r, const bool& v) { r.SetIsKinematic(v); });
    f.Property<bool>(
        "useGravity", [](const Rigidbody& r) { return r.useGravity_; },
        [](Rigidbody& r, const bool& v) { r.SetUseGravity(v); });
    f.Property<RigidbodyConstraints>(
        "constraints", [](const Rigidbody& r) { return r.constraints_; },
        [](Rigidbody& r, const RigidbodyConstraints& v) { r.SetConstraints(v); });
    f("interpolation", &Rigidbody::interpolation_);
    // Reads as zero while the centre is worked out from the colliders; centerOfMass() gives the
    // computed point.
    f.Property<Vector3>(
        "centerOfMass", [](const Rigidbody& r) { return r.comSet_ ? r.com_ : Vector3(0); },
        [](Rigidbody& r, const Vector3& v) { r.SetCenterOfMass(v); });
    f.Property<Vector3>(
        "velocity", [](const Rigidbody& r) { return r.velocity(); }, [](Rigidbody& r, const Vector3& v) { r.SetVelocity(v); });
    f.Property<Vector3>(
        "angularVelocity", [](const Rigidbody& r) { return r.angularVelocity(); },
        [](Rigidbody& r, const Vector3& v) { r.SetAngularVelocity(v); });
    f.Method("Sleep", &Rigidbody::Sleep);
    f.Method("WakeUp", &Rigidbody::WakeUp);
}

Rigidbody::~Rigidbody() {
    // The world lets go of a body kept for this one at its next rebuild.
    if (parked_) parked_->parkedFor = nullptr;
}

void Rigidbody::OnEnable() {
    if (auto* w = World()) w->RigidbodyEnabled(this);
}

void Rigidbody::OnDisable() {
    if (auto* w = World()) w->RigidbodyDisabled(this);
}

// True means the value was bad and has been reported, so the caller must return before storing or
// applying it.
bool Rigidbody::NotFinite(const char* what, const Vector3& v) const {
    if (IsFinite(v)) return false;
    Log::Error("physics: '", transform().Path(), "': Rigidbody was given a ", what, " that is not a number (", v.x, ", ",
               v.y, ", ", v.z, "); it keeps its last finite one");
    return true;
}

void Rigidbody::SetMass(float kg) {
    if (!std::isfinite(kg) || kg <= 0) {
        Log::Error("physics: '", transform().Path(), "': Rigidbody mass ", kg, " is not a positive number; it stays ", mass_);
        return;
    }
    // A tiny mass is raised, not refused: 1e-9 becomes 1e-6, which keeps the division by mass in
    // AddForce usable. An unchanged mass then returns early and does not trouble the world.
    kg = std::max(kg, 1e-6f);
    if (kg == mass_) return;
    mass_ = kg;
    if (auto* w = World()) w->RigidbodyChanged(this);
}

void Rigidbody::SetDrag(float d) {
    // Written as a negated comparison so that NaN is refused along with negative values.
    if (!(d >= 0)) return;
    drag_ = d;
    if (auto* w = World(); w && body_) w->ApplyBodySettings(body_);
}

void Rigidbody::SetAngularDrag(float d) {
    if (!(d >= 0)) return;
    angularDrag_ = d;
    if (auto* w = World(); w && body_) w->ApplyBodySettings(body_);
}

void Rigidbody::SetIsKinematic(bool on) {
    if (on == isKinematic_) return;
    isKinematic_ = on;
    if (auto* w = World()) w->RigidbodyChanged(this);
}

void Rigidbody::SetUseGravity(bool on) {
    useGravity_ = on;
    if (auto* w = World(); w && body_) w->ApplyBodySettings(body_);
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
    constraints_ = c;
    if (auto* w = World(); w && body_) w->ApplyBodySettings(body_);
}

void Rigidbody::SetFreezeRotation(bool on) {
    // Only the position locks survive this mask, so switching off also clears a single rotation
    // axis that was locked through SetConstraints.
    const auto rest = constraints_ & RigidbodyConstraints::FreezePosition;
    SetConstraints(on ? rest | RigidbodyConstraints::FreezeRotation : rest);
}

Vector3 Rigidbody::velocity() const {
    if (body_ && body_->rigid()) return ToVec(body_->rigid()->getLinearVelocity());
    return velocity_;
}

void Rigidbody::SetVelocity(const Vector3& v) {
    if (NotFinite("velocity", v)) return;
    velocity_ = v;
    if (btRigidBody* r = body_ ? body_->rigid() : nullptr) {
        // A kinematic body's motion comes from its pose, so the value is stored but the simulation
        // body is left alone.
        if (isKinematic_) return;
        r->setLinearVelocity(ToBt(v));
        // Setting zero does not wake a sleeping body; it is already still.
        if (v != Vector3(0)) r->activate(true);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    if (body_ && body_->rigid()) return ToVec(body_->rigid()->getAngularVelocity()) * kRad2Deg;
    return angularVelocity_ * kRad2Deg;
}

void Rigidbody::SetAngularVelocity(const Vector3& degreesPerSecond) {
    if (NotFinite("angular velocity", degreesPerSecond)) return;
    angularVelocity_ = degreesPerSecond * kDeg2Rad;
    if (btRigidBody* r = body_ ? body_->rigid() : nullptr) {
        if (isKinematic_) return;
        r->setAngularVelocity(ToBt(angularVelocity_));
        if (degreesPerSecond != Vector3(0)) r->activate(true);
    }
}

Vector3 Rigidbody::centerOfMass() const {
    if (comSet_) return com_;
    if (body_) {
        Vector3 s = glm::abs(transform().lossyScale());
        // The built centre is in world-sized units along the body's axes, so the scale is divided
        // out: 1.0 on an axis scaled by 2 reads as 0.5 in local space. An axis of zero scale gives
        // 0 instead of a division by zero.
        return {s.x != 0 ? body_->com.x / s.x : 0, s.y != 0 ? body_->com.y / s.y : 0, s.z != 0 ? body_->com.z / s.z : 0};
    }
    return Vector3(0);
}

void Rigidbody::SetCenterOfMass(const Vector3& local) {
    if (NotFinite("centre of mass", local)) return;
    // Set again and again to nearly the same point (from a marker object), it must not
    // rebuild the body every step.
    if (comSet_ && glm::all(glm::lessThanEqual(glm::abs(local - com_), Vector3(1e-4f)))) return;
    // The check above compares with the last accepted point, so small drifts add up until one of
    // them counts.
    comSet_ = true;
    com_ = local;
    if (auto* w = World()) w->RigidbodyChanged(this);
}

void Rigidbody::ResetCenterOfMass() {
    if (!comSet_) return;
    // com_ keeps its old value, which is not read while comSet_ is false.
    comSet_ = false;
    if (auto* w = World()) w->RigidbodyChanged(this);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    // A dirty body still has the centre from before the change, so until its rebuild the point is
    // worked out from the Transform instead. With neither a body nor a set centre, that is the
    // object's own position.
    if (body_ && body_->rigid() && !body_->dirty) return ToVec(body_->rigid()->getCenterOfMassPosition());
    const Transform& t = transform();
    return t.position() + t.rotation() * (centerOfMass() * glm::abs(t.lossyScale()));
}

Vector3 Rigidbody::position() const { return transform().position(); }
Quaternion Rigidbody::rotation() const { return transform().rotation(); }

void Rigidbody::SetPosition(const Vector3& p) {
    if (NotFinite("position", p)) return;
    transform().SetPosition(p);
}

void Rigidbody::SetRotation(const Quaternion& q) {
    if (!IsFinite(q)) {
        Log::Error("physics: '", transform().Path(), "': Rigidbody was given a rotation that is not a number; it keeps its own");
        return;
    }
    transform().SetRotation(q);
}

void Rigidbody::MovePosition(const Vector3& p) {
    if (NotFinite("position", p)) return;
    // The Transform is not touched here, so position() still gives the old pose until the step
    // applies this one. A second call before then replaces the first.
    hasMovePosition_ = true;
    movePosition_ = p;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    if (!IsFinite(q)) {
        Log::Error("physics: '", transform().Path(), "': Rigidbody was given a rotation that is not a number; it keeps its own");
        return;
    }
    hasMoveRotation_ = true;
    moveRotation_ = glm::normalize(q);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (NotFinite("force", force)) return;
    btRigidBody* r = body_ ? body_->rigid() : nullptr;
    if (isKinematic_) return;
    // Force and Acceleration act over a step's time and are dropped here. An impulse of 10 on a
    // mass of 2 adds 5 to the velocity the body will start with.
    if (!r) {
        // Not simulated yet: only what changes the velocity at once is kept.
        if (mode == ForceMode::Impulse) velocity_ += force / mass_;
        else if (mode == ForceMode::VelocityChange) velocity_ += force;
        return;
    }
    if (force == Vector3(0)) return;
    const btVector3 f = ToBt(force);
    switch (mode) {
    case ForceMode::Force: r->applyCentralForce(f); break;
    // Multiplying by mass cancels Bullet's division: an acceleration of 3 on a mass of 2 is a
    // force of 6, which again accelerates it by 3.
    case ForceMode::Acceleration: r->applyCentralForce(f * mass_); break;
    case ForceMode::Impulse: r->applyCentralImpulse(f); break;
    // Writing the velocity directly bypasses the axis locks that Bullet applies to forces and
    // impulses, so the linear factor has to mask frozen axes here.
    case ForceMode::VelocityChange: r->setLinearVelocity(r->getLinearVelocity() + f * r->getLinearFactor()); break;
    }
    r->activate(true);
}

void Rigidbody::AddRelativeForce(const Vector3& localForce, ForceMode mode) {
    AddForce(transform().rotation() * localForce, mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (NotFinite("torque", torque)) return;
    btRigidBody* r = body_ ? body_->rigid() : nullptr;
    if (isKinematic_) return;
    if (!r) {
        // Only a velocity change can be kept before the build: an impulse would need the inertia,
        // which depends on shapes not made yet.
        if (mode == ForceMode::VelocityChange) angularVelocity_ += torque * kDeg2Rad;
        return;
    }
    if (torque == Vector3(0)) return;
    const btVector3 t = ToBt(torque);
    switch (mode) {
    case ForceMode::Force: r->applyTorque(t); break;
    case ForceMode::Impulse: r->applyTorqueImpulse(t); break;
    case ForceMode::Acceleration: {
        // An angular acceleration whatever the inertia: as the torque that gives it.
        btVector3 a = t * kDeg2Rad;
        btMatrix3x3 inertia = r->getInvInertiaTensorWorld();
        btScalar det = inertia.determinant();
        // Bullet multiplies torque by the inverse inertia, so inertia times a comes back out as a.
        // When the inverse tensor has no inverse of its own, one fixed step's worth of velocity is
        // added instead: 90 degrees per second squared over a step of 0.02 s adds 1.8 degrees per
        // second.
        if (det != 0) r->applyTorque(inertia.inverse() * a);
        else r->setAngularVelocity(r->getAngularVelocity() + a * r->getAngularFactor() * Time::fixedDeltaTime());
        break;
    }
    case ForceMode::VelocityChange:
        r->setAngularVelocity(r->getAngularVelocity() + t * kDeg2Rad * r->getAngularFactor());
        break;
    }
    r->activate(true);
}

void Rigidbody::AddRelativeTorque(const Vector3& localTorque, ForceMode mode) {
    AddTorque(transform().rotation() * localTorque, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode) {
    if (NotFinite("force", force) || NotFinite("force position", worldPoint)) return;
    btRigidBody* r = body_ ? body_->rigid() : nullptr;
    if (isKinematic_) return;
    if (!r) {
        // Without a built body there is no inertia to turn against, so the push is treated as
        // acting at the centre and its turning part is lost.
        AddForce(force, mode);
        return;
    }
    if (force == Vector3(0)) return;
    const btVector3 f = ToBt(force);
    // Bullet wants the lever arm from the centre of mass, in world axes, not the world point
    // itself.
    const btVector3 rel = ToBt(worldPoint) - r->getCenterOfMassPosition();
    switch (mode) {
    case ForceMode::Force: r->applyForce(f, rel); break;
    case ForceMode::Acceleration: r->applyForce(f * mass_, rel); break;
    case ForceMode::Impulse: r->applyImpulse(f, rel); break;
    // The mass factor makes the centre's velocity change by exactly the given amount, while the
    // turn still depends on the inertia.
    case ForceMode::VelocityChange: r->applyImpulse(f * mass_, rel); break;
    }
    r->activate(true);
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    if (btRigidBody* r = body_ ? body_->rigid() : nullptr)
        return ToVec(r->getVelocityInLocalPoint(ToBt(worldPoint) - r->getCenterOfMassPosition()));
    // The same sum Bullet makes, from the stored values in radians: turning at (0, 2, 0) with the
    // point at (1, 0, 0) from the centre adds (0, 0, -2).
    return velocity_ + glm::cross(angularVelocity_, worldPoint - worldCenterOfMass());
}

Vector3 Rigidbody::GetRelativePointVelocity(const Vector3& localPoint) const {
    return GetPointVelocity(transform().TransformPoint(localPoint));
}

void Rigidbody::Sleep() {
    btRigidBody* r = body_ ? body_->rigid() : nullptr;
    velocity_ = Vector3(0);
    angularVelocity_ = Vector3(0);
    // A rebuild ends by waking the body, so for a dirty body the request must also be remembered;
    // ConfigureRigid then puts it back to sleep. A built body goes on to be stopped right now as
    // well.
    if (!r || body_->dirty) {
        sleepRequested_ = true;
        if (!r) return;
    }
    if (isKinematic_) return;
    r->setLinearVelocity(btVector3(0, 0, 0));
    r->setAngularVelocity(btVector3(0, 0, 0));
    // Forces already gathered for the next step would otherwise still be there if the body were
    // woken before it.
    r->clearForces();
    r->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    // Cancels a sleep still waiting for a build, which would otherwise stop the body after this
    // call.
    sleepRequested_ = false;
    btRigidBody* r = body_ ? body_->rigid() : nullptr;
    if (r && !isKinematic_) r->activate(true);
}

bool Rigidbody::IsSleeping() const {
    btRigidBody* r = body_ ? body_->rigid() : nullptr;
    // Before the build the answer is the pending request, so Sleep() followed by IsSleeping()
    // agrees even without a simulation body.
    if (!r) return sleepRequested_;
    if (isKinematic_) return false;
    return r->getActivationState() == ISLAND_SLEEPING;
}

} // namespace platform
