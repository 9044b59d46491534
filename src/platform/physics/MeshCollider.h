#pragma once
// A static collider made of triangles: roads, terrain, buildings.
//
//   {"type": "MeshCollider"}                                  the mesh of the object's MeshFilter
//   {"type": "MeshCollider", "mesh": {"kind": "road", ...}}   a mesh description of its own
//   {"type": "MeshCollider", "vertices": [[0,0,0], ...], "triangles": [0, 1, 2, ...]}
//
// The triangles come, in this order of preference, from `vertices`/`triangles`, from
// `mesh`, or from the MeshFilter on the same object. Triangles are solid from both sides.
// A mesh collider never moves with a Rigidbody's dynamics: under a body it still stands
// where its object is, each step, but does not push the body or carry its mass.
// A collider that ends up with no triangles is reported with its object's path and left out.
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/render/Mesh.h"

namespace platform {

class MeshCollider : public Collider {
public:
    MeshRef mesh;
    std::vector<Vector3> vertices;
    std::vector<int> triangles; // three vertex indices per triangle

    static void Fields(FieldSet<MeshCollider>& f);
    ShapeKind shapeKind() const override { return ShapeKind::Mesh; }
    Bounds localBounds() const override;
    ShapeKey shapeKey() const override;

    // The mesh the triangles come from when `vertices` is empty (own or the MeshFilter's).
    const Mesh* sourceMesh() const { return sourceMeshRef().get(); }
    MeshRef sourceMeshRef() const;
    // Number of whole triangles available.
    size_t triangleCount() const;
};

} // namespace platform
