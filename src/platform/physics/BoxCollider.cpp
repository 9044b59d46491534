/*
 * Lists the box's content fields after those inherited from Collider, and puts centre and size
 * into its rebuild key.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/content/Fields.h"

namespace platform {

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

} // namespace platform
