#pragma once
// A sphere collider. Under a scaled object its radius takes the largest of the three scales.
//
//   {"type": "SphereCollider", "radius": 7, "isTrigger": true}
#include "platform/physics/Collider.h"

namespace platform {

class SphereCollider : public Collider {
public:
    Vector3 center{0};
    float radius = 0.5f;

    static void Fields(FieldSet<SphereCollider>& f);
    ShapeKind shapeKind() const override { return ShapeKind::Sphere; }
    Bounds localBounds() const override { return {center, Vector3(radius)}; }
    ShapeKey shapeKey() const override;
};

} // namespace platform
