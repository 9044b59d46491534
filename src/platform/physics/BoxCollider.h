/*
 * Describes a box by its centre and full edge lengths in local space; localBounds halves the size,
 * so the default box reaches 0.5 each way.
 */
#pragma once
// A box collider.
//
//   {"type": "BoxCollider", "center": [0, 1, 0], "size": [2.5, 2, 8]}
#include "platform/physics/Collider.h"

namespace platform {

class BoxCollider : public Collider {
public:
    Vector3 center{0};
    Vector3 size{1, 1, 1};

    static void Fields(FieldSet<BoxCollider>& f);
    ShapeKind shapeKind() const override { return ShapeKind::Box; }
    Bounds localBounds() const override { return {center, size * 0.5f}; }
    ShapeKey shapeKey() const override;
};

} // namespace platform
