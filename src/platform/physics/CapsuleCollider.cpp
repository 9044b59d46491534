/*
 * Gives the capsule's content fields, local bounds and rebuild key.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/content/Fields.h"

namespace platform {

void CapsuleCollider::Fields(FieldSet<CapsuleCollider>& f) {
    f.Inherit<Collider>();
    f("center", &CapsuleCollider::center)("radius", &CapsuleCollider::radius)("height", &CapsuleCollider::height)(
        "direction", &CapsuleCollider::direction);
}

Bounds CapsuleCollider::localBounds() const {
    Vector3 e(std::fabs(radius));
    // The half length never falls below the radius: radius 0.5 with height 0.6 gives 0.5, not 0.3.
    // Clamping keeps an out-of-range direction from indexing outside the vector.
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
