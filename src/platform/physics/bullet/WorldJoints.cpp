#include "platform/physics/bullet/WorldImpl.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"

namespace platform::detail {

// ============================================================================ joints

void WorldImpl::TearDown(Joint* j) {
    if (!j->constraint) return;
    world_->removeConstraint(j->constraint.get());
    j->constraint.reset();
    j->a = j->b = nullptr;
}

namespace {

using JointSettings = ConfigurableJoint::Settings;

// Joint axes in this body's space: X = axis, Y = secondary axis made square to it, Z = X × Y.
void JointAxes(const JointSettings& s, Vector3 axes[3]) {
    Vector3 x = Normalized(s.axis);
    if (SqrMagnitude(x) < 0.5f) x = Vec3::right;
    Vector3 y = s.secondaryAxis - x * glm::dot(x, s.secondaryAxis);
    if (SqrMagnitude(y) < 1e-8f) y = std::fabs(x.y) < 0.9f ? Vec3::up - x * x.y : Vec3::forward - x * x.z;
    y = Normalized(y);
    axes[0] = x;
    axes[1] = y;
    axes[2] = glm::cross(x, y);
}

// Our axis on each of the simulation's axes. The simulation measures the middle of its three
// angles within ±90° only, so the most tightly held of our axes goes in the middle (a
// trailer's free yaw must not).
void AxisOrder(const JointSettings& s, int perm[3]) {
    auto rank = [](ConfigurableJointMotion m) { return m == ConfigurableJointMotion::Locked ? 0 : m == ConfigurableJointMotion::Limited ? 1 : 2; };
    const int rx = rank(s.motion[3]), ry = rank(s.motion[4]), rz = rank(s.motion[5]);
    perm[0] = 0, perm[1] = 1, perm[2] = 2;
    if (rz < ry && rz <= rx) perm[0] = 1, perm[1] = 2, perm[2] = 0;
    else if (rx < ry && rx < rz) perm[0] = 2, perm[1] = 0, perm[2] = 1;
}

// Each axis locked, limited or free.
void SetLimits(btGeneric6DofSpring2Constraint* c, const JointSettings& s, const int perm[3]) {
    for (int i = 0; i < 3; ++i) {
        const int u = perm[i];
        // Linear: a locked axis stays at 0; lower above upper leaves it free.
        switch (s.motion[u]) {
        case ConfigurableJointMotion::Locked: c->setLimit(i, 0, 0); break;
        case ConfigurableJointMotion::Limited: c->setLimit(i, -std::fabs(s.linearLimit.limit), std::fabs(s.linearLimit.limit)); break;
        case ConfigurableJointMotion::Free: c->setLimit(i, 1, -1); break;
        }
        float lo = 0, hi = 0;
        if (u == 0) lo = s.lowAngularXLimit.limit, hi = s.highAngularXLimit.limit;
        else if (u == 1) lo = -std::fabs(s.angularYLimit.limit), hi = std::fabs(s.angularYLimit.limit);
        else lo = -std::fabs(s.angularZLimit.limit), hi = std::fabs(s.angularZLimit.limit);
        if (lo > hi) std::swap(lo, hi);
        switch (s.motion[3 + u]) {
        case ConfigurableJointMotion::Locked: c->setLimit(3 + i, 0, 0); break;
        case ConfigurableJointMotion::Limited: c->setLimit(3 + i, lo * kDeg2Rad, hi * kDeg2Rad); break;
        case ConfigurableJointMotion::Free: c->setLimit(3 + i, 1, -1); break;
        }
    }
}

// Drives: springs towards the target rotation on the axes that may turn.
void SetDrives(btGeneric6DofSpring2Constraint* c, const JointSettings& s, const Vector3 axes[3], const int perm[3],
               const Quaternion& restRotation) {
    // The target as angles the simulation understands: measured on a stand-in pose
    // where this body is turned by the target from its rest pose.
    btScalar targetAngle[3] = {0, 0, 0};
    if (s.targetRotation != Quaternion(1, 0, 0, 0) && IsFinite(s.targetRotation)) {
        btMatrix3x3 ju;
        for (int i = 0; i < 3; ++i) ju[0][i] = axes[i].x, ju[1][i] = axes[i].y, ju[2][i] = axes[i].z;
        btMatrix3x3 local = ju * btMatrix3x3(ToBt(glm::normalize(s.targetRotation))) * ju.transpose();
        btTransform ta = btTransform::getIdentity();
        btTransform tb(btMatrix3x3(ToBt(restRotation)) * local, btVector3(0, 0, 0));
        c->calculateTransforms(ta, tb);
        for (int i = 0; i < 3; ++i) targetAngle[i] = c->getAngle(i);
    }
    for (int i = 0; i < 3; ++i) {
        const int u = perm[i];
        const JointDrive& d = u == 0 ? s.angularXDrive : s.angularYZDrive;
        const bool on = s.motion[3 + u] != ConfigurableJointMotion::Locked && d.maximumForce > 0 &&
                        (d.positionSpring > 0 || d.positionDamper > 0) && std::isfinite(d.positionSpring) &&
                        std::isfinite(d.positionDamper);
        c->enableSpring(3 + i, on);
        if (!on) continue;
        c->setStiffness(3 + i, d.positionSpring);
        c->setDamping(3 + i, d.positionDamper);
        c->setEquilibriumPoint(3 + i, targetAngle[i]);
    }
}

} // namespace

void WorldImpl::BuildJoint(Joint* j) {
    j->dirty = false;
    TearDown(j);
    ConfigurableJoint* cj = j->joint;
    if (!cj) return;
    Rigidbody* own = cj->gameObject().GetComponent<Rigidbody>();
    Rigidbody* conn = cj->connectedBody();
    if (!own || !conn || own == conn) return;
    Body* B = own->body_;
    Body* A = conn->body_;
    if (!A || !B || !A->rigid() || !B->rigid() || A->dead || B->dead) return;
    if (!cj->restCaptured_) cj->CaptureRest();
    const auto s = cj->settings();
    j->built = s;
    if (!IsFinite(s.anchor) || !IsFinite(s.connectedAnchor) || !IsFinite(s.axis) || !IsFinite(s.secondaryAxis)) {
        Report(B, "ConfigurableJoint has an anchor or axis that is not a number; the joint is left out");
        return;
    }

    Vector3 axes[3];
    JointAxes(s, axes);

    int perm[3];
    AxisOrder(s, perm);

    btMatrix3x3 basis;
    for (int i = 0; i < 3; ++i) {
        const Vector3& a = axes[perm[i]];
        basis[0][i] = a.x, basis[1][i] = a.y, basis[2][i] = a.z;
    }
    const Vector3 scaleB = AbsScale(own->transform());
    const Vector3 scaleA = AbsScale(conn->transform());
    btTransform frameB(basis, ToBt(s.anchor * scaleB - B->com));
    btTransform frameA(btMatrix3x3(ToBt(cj->restRotation_)) * basis, ToBt(s.connectedAnchor * scaleA - A->com));

    auto c = std::make_unique<btGeneric6DofSpring2Constraint>(*A->rigid(), *B->rigid(), frameA, frameB, RO_XYZ);
    SetLimits(c.get(), s, perm);
    SetDrives(c.get(), s, axes, perm, cj->restRotation_);
    world_->addConstraint(c.get(), !s.enableCollision);
    j->constraint = std::move(c);
    j->a = A;
    j->b = B;
    j->genA = A->generation;
    j->genB = B->generation;
    A->rigid()->activate(true);
    B->rigid()->activate(true);
}

} // namespace platform::detail
