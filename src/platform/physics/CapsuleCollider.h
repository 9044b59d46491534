#pragma once
// A capsule collider.
//
//   {"type": "CapsuleCollider", "radius": 0.4, "height": 2, "direction": 1}
#include "platform/physics/Collider.h"

namespace platform {

// A cylinder with round ends. `height` is the full length, ends included; `direction` is
// the axis it lies along: 0 = X, 1 = Y, 2 = Z.
class CapsuleCollider : public Collider {
public:
    Vector3 center{0};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    static void Fields(FieldSet<CapsuleCollider>& f);
    ShapeKind shapeKind() const override { return ShapeKind::Capsule; }
    Bounds localBounds() const override;
    ShapeKey shapeKey() const override;
};

} // namespace platform
