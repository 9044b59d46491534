#pragma once
// A joint between the Rigidbody on this object and a connected body: each of the three
// linear and three angular axes is locked, limited or free, and the angular axes may have
// drives (springs) that pull them back to a target rotation. It is the trailer's king-pin
// and the cab's suspension.
//
//   {"type": "ConfigurableJoint", "connectedBody": "Truck/Renault",
//    "anchor": [0, 1.2, 4.1], "autoConfigureConnectedAnchor": false, "connectedAnchor": [0, 1.2, -1.5],
//    "xMotion": "Locked", "yMotion": "Locked", "zMotion": "Locked",
//    "angularXMotion": "Limited", "angularYMotion": "Free", "angularZMotion": "Limited",
//    "lowAngularXLimit": {"limit": -10}, "highAngularXLimit": {"limit": 10}, "angularZLimit": {"limit": 8}}
//
// The joint's axes are `axis` (X), `secondaryAxis` (Y) and their cross product (Z), in the
// object's local space. Its rest pose is how the two bodies stand to each other when the
// connected body is set (by SetConnectedBody, or when the joint is first built for a
// body set in content); angles and the target rotation are measured from it, as the
// turn of this body against the connected one.
//
// Without a connected body the joint holds nothing (that is reported once when it is
// enabled). Settings changed at run time take effect at the next physics step.
#include <cstdint>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/physics/PhysicsTypes.h"

namespace platform {

namespace detail {
struct Joint;
class WorldImpl;
} // namespace detail

class ConfigurableJoint : public Component {
public:
    Vector3 anchor{0};            // on this body, local space
    Vector3 axis{1, 0, 0};
    Vector3 secondaryAxis{0, 1, 0};
    Vector3 connectedAnchor{0};   // on the connected body, its local space
    // When set, the connected anchor is placed where the anchor is at the moment the
    // connected body is set.
    bool autoConfigureConnectedAnchor = true;
    ConfigurableJointMotion xMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion yMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion zMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularXMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularYMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularZMotion = ConfigurableJointMotion::Free;
    SoftJointLimit linearLimit;       // metres, each limited axis within ±limit
    SoftJointLimit lowAngularXLimit;  // degrees
    SoftJointLimit highAngularXLimit; // degrees
    SoftJointLimit angularYLimit;     // degrees, ±
    SoftJointLimit angularZLimit;     // degrees, ±
    JointDrive angularXDrive;
    JointDrive angularYZDrive;
    Quaternion targetRotation{1, 0, 0, 0};
    // Whether the two joined bodies collide with each other.
    bool enableCollision = false;

    static void Fields(FieldSet<ConfigurableJoint>& f);
    void OnEnable() override;
    void OnDisable() override;

    Rigidbody* connectedBody() const { return connectedBody_.get(); }
    // Joins to `body` (null: to nothing). The rest pose is taken now, from the Transforms.
    void SetConnectedBody(Rigidbody* body);

    // Whether the joint currently holds its bodies together.
    bool isBuilt() const;

    // Everything besides the connected body that the built joint depends on.
    struct Settings {
        Vector3 anchor, axis, secondaryAxis, connectedAnchor;
        ConfigurableJointMotion motion[6];
        SoftJointLimit linearLimit, lowAngularXLimit, highAngularXLimit, angularYLimit, angularZLimit;
        JointDrive angularXDrive, angularYZDrive;
        Quaternion targetRotation;
        bool enableCollision;
        bool operator==(const Settings&) const = default;
    };
    Settings settings() const;

private:
    friend class detail::WorldImpl;
    void CaptureRest();

    Ref<Rigidbody> connectedBody_;
    bool restCaptured_ = false;
    Quaternion restRotation_{1, 0, 0, 0}; // connected body's rotation⁻¹ × this body's, at rest
    detail::Joint* joint_ = nullptr;
};

} // namespace platform
