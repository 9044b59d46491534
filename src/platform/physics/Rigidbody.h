#pragma once
// A body moved by the physics world: gravity, forces, contacts and joints move it, and
// each physics step writes its pose back into the object's Transform.
//
//   {"type": "Rigidbody", "mass": 9000, "drag": 0.05, "centerOfMass": [0, 0.6, 0.4]}
//
// Its shape is every collider on its object and on child objects that have no body of
// their own. A kinematic body is not moved by physics: it follows its Transform (or
// MovePosition/MoveRotation) and pushes dynamic bodies out of its way.
//
// Setting the Transform of a body teleports it at the next step (its velocity is kept).
// Everything set here takes effect at once or, for changes of shape, mass distribution or
// kinematic state, at the next physics step.
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/physics/PhysicsTypes.h"

namespace platform {

namespace detail {
struct Body;
class WorldImpl;
} // namespace detail

class Rigidbody : public Component {
public:
    ~Rigidbody() override;
    static void Fields(FieldSet<Rigidbody>& f);
    void OnEnable() override;
    void OnDisable() override;

    float mass() const { return mass_; }
    void SetMass(float kg); // at least 1e-6 kg; a bad value is reported and ignored
    // Linear and angular drag: the velocity loses this fraction per second (roughly).
    float drag() const { return drag_; }
    void SetDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool on);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool on);
    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints c);
    bool freezeRotation() const { return HasFlag(constraints_, RigidbodyConstraints::FreezeRotation); }
    void SetFreezeRotation(bool on);
    RigidbodyInterpolation interpolation() const { return RigidbodyInterpolation::None; }

    // World-space velocity of the centre of mass, metres per second.
    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    // World-space angular velocity, degrees per second.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& degreesPerSecond);

    // Centre of mass in the object's local space. Until set, it is worked out from the
    // colliders (each weighing by its volume).
    Vector3 centerOfMass() const;
    void SetCenterOfMass(const Vector3& local);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;

    // The body's world pose: that of its object.
    Vector3 position() const;
    Quaternion rotation() const;
    // Teleports (same as setting the Transform).
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    // Moves a kinematic body to this pose over the next step, pushing what is in the way;
    // a dynamic body is put there at the next step.
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& localForce, ForceMode mode = ForceMode::Force);
    // Torque in newton-metres (Force, Impulse); degrees per second (squared) for
    // VelocityChange and Acceleration.
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& localTorque, ForceMode mode = ForceMode::Force);
    // A force at a world point: pushes and turns the body.
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);

    // Velocity of the body's material at a world point / at a point in local space.
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;
    Vector3 GetRelativePointVelocity(const Vector3& localPoint) const;

    // A sleeping body is not simulated until something touches it, it is woken, or a
    // force or velocity is given to it. Sleep() also stops it.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

private:
    friend class detail::WorldImpl;
    bool NotFinite(const char* what, const Vector3& v) const;

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
    bool comSet_ = false;
    Vector3 com_{0};

    // Kept here while the body is not in a world.
    Vector3 velocity_{0};
    Vector3 angularVelocity_{0}; // radians per second
    bool sleepRequested_ = false;

    // A pose asked for with MovePosition / MoveRotation, applied at the next step.
    bool hasMovePosition_ = false, hasMoveRotation_ = false;
    Vector3 movePosition_{0};
    Quaternion moveRotation_{1, 0, 0, 0};

    detail::Body* body_ = nullptr;
    // Switched off: the world that keeps this body's built shape and simulation body.
    detail::Body* parked_ = nullptr;
    detail::WorldImpl* parkedIn_ = nullptr;
};

} // namespace platform
