/*
 * Reports a collider's enabling and disabling to the current physics world, if there is one, and
 * works out its body and world bounds from the Transform hierarchy.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/bullet/WorldImpl.h"

namespace platform {

void Collider::Fields(FieldSet<Collider>& f) { f("isTrigger", &Collider::isTrigger)("material", &Collider::material); }

void Collider::OnEnable() {
    if (auto* w = PhysicsWorld::Current()) w->impl().ColliderEnabled(this);
}

void Collider::OnDisable() {
    if (auto* w = PhysicsWorld::Current()) w->impl().ColliderDisabled(this);
}

// Climbs from the collider's own object to the root. A disabled Rigidbody is passed over, so a
// body higher up can still be found.
Rigidbody* Collider::attachedRigidbody() const {
    for (Transform* t = &transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().GetComponent<Rigidbody>())
            if (rb->enabled()) return rb;
    return nullptr;
}

Bounds Collider::bounds() const {
    const Transform& t = transform();
    // A sphere keeps its shape under uneven scale, taking the largest axis: radius 0.5 at scale
    // (1, 2, 1) gives 1.0 on all three axes.
    if (shapeKind() == ShapeKind::Sphere) {
        const auto& s = static_cast<const SphereCollider&>(*this);
        Vector3 sc = glm::abs(t.lossyScale());
        return {t.TransformPoint(s.center), Vector3(std::fabs(s.radius) * std::max({sc.x, sc.y, sc.z}))};
    }
    return localBounds().Transformed(t.localToWorldMatrix());
}

} // namespace platform
