/*
 * Chooses where the collider's triangles come from and derives their count, bounds and rebuild
 * key. A non-empty vertices list wins in each of these; otherwise they go through sourceMeshRef,
 * and with no mesh the result is empty.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshFields.h"
#include "platform/render/MeshFilter.h"

namespace platform {

void MeshCollider::Fields(FieldSet<MeshCollider>& f) {
    f.Inherit<Collider>();
    f("mesh", &MeshCollider::mesh)("vertices", &MeshCollider::vertices)("triangles", &MeshCollider::triangles);
}

MeshRef MeshCollider::sourceMeshRef() const {
    if (mesh) return mesh;
    if (auto* filter = gameObject().GetComponent<MeshFilter>()) return filter->sharedMesh();
    return nullptr;
}

size_t MeshCollider::triangleCount() const {
    // Integer division drops an incomplete last triangle: 7 indices count as 2.
    if (!vertices.empty()) return triangles.size() / 3;
    const Mesh* m = sourceMesh();
    return m ? m->indices.size() / 3 : 0;
}

Bounds MeshCollider::localBounds() const {
    if (!vertices.empty()) {
        // Starts at the first vertex with no extent, so the box does not take in the origin by
        // accident.
        Bounds b{vertices[0], Vector3(0)};
        for (const Vector3& v : vertices) b.Encapsulate(v);
        return b;
    }
    const Mesh* m = sourceMesh();
    return m ? m->bounds() : Bounds{};
}

Collider::ShapeKey MeshCollider::shapeKey() const {
    ShapeKey k;
    if (!vertices.empty()) {
        k.mesh = vertices.data();
        // Folds both counts into one number: 4 vertices and 6 indices give 4000018.
        k.meshCount = vertices.size() * 1000003u + triangles.size();
    } else if (const Mesh* m = sourceMesh()) {
        k.mesh = m;
        k.meshVersion = m->version();
        k.meshCount = m->indices.size();
    }
    return k;
}

} // namespace platform
