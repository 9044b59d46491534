/*
 * Tells the physics world when the joint is enabled, disabled or given another connected body, and
 * measures its rest pose from the two Transforms. restCaptured_ records whether that pose belongs
 * to the present connected body. settings() gathers the tunable values into one struct that can be
 * compared as a whole.
 */
#include "platform/physics/ConfigurableJoint.h"

#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/WorldImpl.h"

namespace platform {

void ConfigurableJoint::Fields(FieldSet<ConfigurableJoint>& f) {
    f("connectedBody", &ConfigurableJoint::connectedBody_)("anchor", &ConfigurableJoint::anchor)(
        "axis", &ConfigurableJoint::axis)("secondaryAxis", &ConfigurableJoint::secondaryAxis)(
        "connectedAnchor", &ConfigurableJoint::connectedAnchor)(
        "autoConfigureConnectedAnchor", &ConfigurableJoint::autoConfigureConnectedAnchor);
    f("xMotion", &ConfigurableJoint::xMotion)("yMotion", &ConfigurableJoint::yMotion)("zMotion", &ConfigurableJoint::zMotion);
    f("angularXMotion", &ConfigurableJoint::angularXMotion)("angularYMotion", &ConfigurableJoint::angularYMotion)(
        "angularZMotion", &ConfigurableJoint::angularZMotion);
    f("linearLimit", &ConfigurableJoint::linearLimit)("lowAngularXLimit", &ConfigurableJoint::lowAngularXLimit)(
        "highAngularXLimit", &ConfigurableJoint::highAngularXLimit)("angularYLimit", &ConfigurableJoint::angularYLimit)(
        "angularZLimit", &ConfigurableJoint::angularZLimit);
    f("angularXDrive", &ConfigurableJoint::angularXDrive)("angularYZDrive", &ConfigurableJoint::angularYZDrive)(
        "targetRotation", &ConfigurableJoint::targetRotation)("enableCollision", &ConfigurableJoint::enableCollision);
}

void ConfigurableJoint::OnEnable() {
    if (auto* w = PhysicsWorld::Current()) w->impl().JointEnabled(this);
}

void ConfigurableJoint::OnDisable() {
    if (auto* w = PhysicsWorld::Current()) w->impl().JointDisabled(this);
}

void ConfigurableJoint::SetConnectedBody(Rigidbody* body) {
    connectedBody_ = body;
    // The old rest pose was measured against another body. With null the flag stays cleared, as
    // there is nothing to measure against.
    restCaptured_ = false;
    if (body) CaptureRest();
    // Comes last, so the world is told when the body and its rest pose are already in place.
    if (auto* w = PhysicsWorld::Current()) w->impl().JointChanged(this);
}

void ConfigurableJoint::CaptureRest() {
    Rigidbody* conn = connectedBody_.get();
    if (!conn) return;
    const Transform& own = transform();
    const Transform& other = conn->transform();
    // This body's rotation as seen from the connected one: yaw 50 against yaw 30 gives 20, and the
    // value stays the same while both turn together.
    restRotation_ = glm::normalize(glm::inverse(other.rotation()) * own.rotation());
    // Takes the anchor through world space into the connected body's space, overwriting any
    // connectedAnchor from content. Unrotated and unscaled, with this body at z 10, the other at z
    // 4 and anchor (0, 1, 0), it becomes (0, 1, 6).
    if (autoConfigureConnectedAnchor) connectedAnchor = other.InverseTransformPoint(own.TransformPoint(anchor));
    restCaptured_ = true;
}

bool ConfigurableJoint::isBuilt() const { return joint_ && joint_->constraint; }

ConfigurableJoint::Settings ConfigurableJoint::settings() const {
    // The values are matched by position, so their order must follow the members of Settings;
    // motion holds the linear axes at 0 to 2 and the angular ones at 3 to 5.
    return Settings{anchor,
                    axis,
                    secondaryAxis,
                    connectedAnchor,
                    {xMotion, yMotion, zMotion, angularXMotion, angularYMotion, angularZMotion},
                    linearLimit,
                    lowAngularXLimit,
                    highAngularXLimit,
                    angularYLimit,
                    angularZLimit,
                    angularXDrive,
                    angularYZDrive,
                    targetRotation,
                    enableCollision};
}

} // namespace platform
