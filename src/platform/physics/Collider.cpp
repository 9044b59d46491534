#include "platform/physics/Collider.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/WorldImpl.h"

namespace platform {

void Collider::Fields(FieldSet<Collider>& f) { f("isTrigger", &Collider::isTrigger)("material", &Collider::material); }

void Collider::OnEnable() {
    if (auto* w = PhysicsWorld::Current()) w->impl().ColliderEnabled(this);
}

void Collider::OnDisable() {
    if (auto* w = PhysicsWorld::Current()) w->impl().ColliderDisabled(this);
}

Rigidbody* Collider::attachedRigidbody() const {
    for (Transform* t = &transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().GetComponent<Rigidbody>())
            if (rb->enabled()) return rb;
    return nullptr;
}

Bounds Collider::bounds() const {
    const Transform& t = transform();
    if (shapeKind() == ShapeKind::Sphere) {
        const auto& s = static_cast<const SphereCollider&>(*this);
        Vector3 sc = glm::abs(t.lossyScale());
        return {t.TransformPoint(s.center), Vector3(std::fabs(s.radius) * std::max({sc.x, sc.y, sc.z}))};
    }
    return localBounds().Transformed(t.localToWorldMatrix());
}

// ---- box

void BoxCollider::Fields(FieldSet<BoxCollider>& f) {
    f.Inherit<Collider>();
    f("center", &BoxCollider::center)("size", &BoxCollider::size);
}

Collider::ShapeKey BoxCollider::shapeKey() const {
    ShapeKey k;
    k.center = center;
    k.size = size;
    return k;
}

// ---- sphere

void SphereCollider::Fields(FieldSet<SphereCollider>& f) {
    f.Inherit<Collider>();
    f("center", &SphereCollider::center)("radius", &SphereCollider::radius);
}

Collider::ShapeKey SphereCollider::shapeKey() const {
    ShapeKey k;
    k.center = center;
    k.radius = radius;
    return k;
}

// ---- capsule

void CapsuleCollider::Fields(FieldSet<CapsuleCollider>& f) {
    f.Inherit<Collider>();
    f("center", &CapsuleCollider::center)("radius", &CapsuleCollider::radius)("height", &CapsuleCollider::height)(
        "direction", &CapsuleCollider::direction);
}

Bounds CapsuleCollider::localBounds() const {
    Vector3 e(std::fabs(radius));
    e[Clamp(direction, 0, 2)] = std::max(std::fabs(height) * 0.5f, std::fabs(radius));
    return {center, e};
}

Collider::ShapeKey CapsuleCollider::shapeKey() const {
    ShapeKey k;
    k.center = center;
    k.radius = radius;
    k.height = height;
    k.direction = direction;
    return k;
}

} // namespace platform
