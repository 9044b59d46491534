/*
 * Names a sphere's fields and supplies the key that tells whether its built shape still fits.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/content/Fields.h"

namespace platform {

void SphereCollider::Fields(FieldSet<SphereCollider>& f) {
    f.Inherit<Collider>();
    f("center", &SphereCollider::center)("radius", &SphereCollider::radius);
}

// A value left out here could change without CanReuse noticing.
Collider::ShapeKey SphereCollider::shapeKey() const {
    ShapeKey k;
    k.center = center;
    k.radius = radius;
    return k;
}

} // namespace platform
