#pragma once
// Small value types shared by the physics components: force modes, freeze flags, joint
// settings, materials, contacts, collisions and ray-cast hits.
//
// Units: metres, kilograms, seconds, newtons; angles and angular velocities in degrees
// (degrees per second), like every other angle in the runtime.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Math.h"

namespace platform {

class Collider;
class Rigidbody;
class SceneObject;

enum class ForceMode {
    Force = 0,          // newtons, spread over the step
    Impulse = 1,        // newton-seconds, at once
    VelocityChange = 2, // metres per second, at once, whatever the mass
    Acceleration = 5,   // metres per second squared, spread over the step, whatever the mass
};

// Axes a body may not move along or turn about (world axes). Flags; combine with |.
enum class RigidbodyConstraints : unsigned {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(flag)) != 0;
}

// Bodies are drawn where the last physics step left them; there is no smoothing between steps.
enum class RigidbodyInterpolation { None = 0 };

enum class ConfigurableJointMotion { Locked = 0, Limited = 1, Free = 2 };

// Whether a query reports trigger volumes: as Physics::queriesHitTriggers says, never, or always.
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

// Friction and bounce of a collider. Where two colliders touch, each value is the mean of
// the two. The solver has one friction coefficient: the dynamic one is used, also at rest.
struct PhysicMaterial {
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;
    static void Fields(FieldSet<PhysicMaterial>& f);
    bool operator==(const PhysicMaterial&) const = default;
};

// A joint limit: metres for the linear limit, degrees for the angular ones.
struct SoftJointLimit {
    float limit = 0.0f;
    static void Fields(FieldSet<SoftJointLimit>& f);
    bool operator==(const SoftJointLimit&) const = default;
};

// A spring that pulls a joint axis towards its target. Spring in newton-metres per radian,
// damper in newton-metre-seconds per radian. A maximum force of 0 switches the drive off.
struct JointDrive {
    float positionSpring = 0.0f;
    float positionDamper = 0.0f;
    float maximumForce = 3.402823466e+38f;
    static void Fields(FieldSet<JointDrive>& f);
    bool operator==(const JointDrive&) const = default;
};

struct ContactPoint {
    Vector3 point{0};
    // Points out of the other collider, towards this one.
    Vector3 normal{0};
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
    // Negative while the two overlap.
    float separation = 0.0f;
};

// What a body is told when it starts touching another one.
struct Collision {
    Collider* collider = nullptr;     // the other collider
    Rigidbody* rigidbody = nullptr;   // the other body (null for a static collider)
    SceneObject* gameObject = nullptr; // the other collider's object
    std::vector<ContactPoint> contacts;
    // The other body's velocity as seen from this one (other minus this), at the contact
    // point, as the two were moving just before they touched. Metres per second.
    Vector3 relativeVelocity{0};
};

struct RaycastHit {
    Vector3 point{0};
    Vector3 normal{0};
    float distance = 0.0f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr; // the body the collider belongs to, if any
    int triangleIndex = -1;         // for mesh colliders
};

// ---- content names for the enums ("Locked", ["FreezeRotationX", "FreezeRotationZ"], ...),
// read and written in PhysicsTypes.cpp. They are declared with the enums, so that every
// field of these types is read by name, wherever its type's fields are declared.

class LoadContext;
struct CloneMap;
template <typename V, typename> struct FieldTraits; // the default argument is in Fields.h

template <> struct FieldTraits<ConfigurableJointMotion, void> {
    static void Read(ConfigurableJointMotion& v, const Json& j, LoadContext& ctx);
    static Json Write(const ConfigurableJointMotion& v);
    static void Copy(ConfigurableJointMotion& d, const ConfigurableJointMotion& s, const CloneMap&) { d = s; }
};
template <> struct FieldTraits<RigidbodyConstraints, void> {
    // A number, one name, or a list of names.
    static void Read(RigidbodyConstraints& v, const Json& j, LoadContext& ctx);
    static Json Write(const RigidbodyConstraints& v);
    static void Copy(RigidbodyConstraints& d, const RigidbodyConstraints& s, const CloneMap&) { d = s; }
};
template <> struct FieldTraits<RigidbodyInterpolation, void> {
    static void Read(RigidbodyInterpolation& v, const Json& j, LoadContext& ctx);
    static Json Write(const RigidbodyInterpolation&);
    static void Copy(RigidbodyInterpolation& d, const RigidbodyInterpolation& s, const CloneMap&) { d = s; }
};

} // namespace platform
