/*
 * Turns collider settings into Bullet shapes. Boxes, spheres and capsules become a scaled
 * Primitive with its centre offset and volume, while a mesh leaves MakePrimitive with a null shape
 * and gets its triangle tree from MeshData. Trees built from a source mesh are shared through
 * meshCache_, matched by mesh and version; a collider's own vertices are built anew on each call.
 */
#include "platform/physics/bullet/WorldImpl.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"

namespace platform::detail {

namespace {
bool Finite3(const Vector3& v) { return IsFinite(v); }
} // namespace

// ============================================================================ shapes

Primitive MakePrimitive(const Collider& c, const Vector3& scale) {
    Primitive p;
    switch (c.shapeKind()) {
    case Collider::ShapeKind::Box: {
        const auto& b = static_cast<const BoxCollider&>(c);
        if (!Finite3(b.center) || !Finite3(b.size)) return p;
        // Size (2, -4, 6) at scale (1, 1, 0.5) gives half extents (1, 2, 1.5) and volume 24.
        Vector3 half = glm::abs(b.size) * scale * 0.5f;
        p.shape = std::make_unique<btBoxShape>(ToBt(half));
        p.offset = b.center * scale;
        p.volume = 8.0f * half.x * half.y * half.z;
        break;
    }
    case Collider::ShapeKind::Sphere: {
        const auto& s = static_cast<const SphereCollider&>(c);
        if (!Finite3(s.center) || !std::isfinite(s.radius)) return p;
        // A sphere cannot stretch, so the largest scale counts: radius 0.5 at scale (1, 3, 2)
        // gives 1.5.
        float r = std::fabs(s.radius) * std::max({scale.x, scale.y, scale.z});
        p.shape = std::make_unique<btSphereShape>(r);
        p.offset = s.center * scale;
        p.volume = 4.18879f * r * r * r;
        break;
    }
    case Collider::ShapeKind::Capsule: {
        const auto& k = static_cast<const CapsuleCollider&>(c);
        if (!Finite3(k.center) || !std::isfinite(k.radius) || !std::isfinite(k.height)) return p;
        int d = Clamp(k.direction, 0, 2);
        float cross = d == 0 ? std::max(scale.y, scale.z) : d == 1 ? std::max(scale.x, scale.z) : std::max(scale.x, scale.y);
        float r = std::fabs(k.radius) * cross;
        // Bullet wants the distance between the cap centres, so both caps come off the full
        // height: height 2 with radius 0.5 leaves 1. A height below twice the radius leaves 0,
        // which is a sphere.
        float len = std::max(std::fabs(k.height) * scale[d] - 2.0f * r, 0.0f);
        if (d == 0) p.shape = std::make_unique<btCapsuleShapeX>(r, len);
        else if (d == 1) p.shape = std::make_unique<btCapsuleShape>(r, len);
        else p.shape = std::make_unique<btCapsuleShapeZ>(r, len);
        p.offset = k.center * scale;
        p.volume = 3.14159265f * r * r * len + 4.18879f * r * r * r;
        break;
    }
    case Collider::ShapeKind::Mesh:
        break;
    }
    return p;
}

// Vertices stay unscaled, so one tree can serve colliders of different scale. A null result is not
// cached: the next call reads the mesh again.
std::shared_ptr<MeshShapeData> WorldImpl::MeshData(const MeshCollider& c) {
    const MeshRef srcRef = c.vertices.empty() ? c.sourceMeshRef() : nullptr;
    const Mesh* src = srcRef.get();
    if (src) {
        std::erase_if(meshCache_, [](const CachedMesh& m) { return m.mesh.expired(); });
        for (auto& m : meshCache_)
            if (m.mesh.lock().get() == src && m.version == src->version()) return m.data;
    }
    auto d = std::make_shared<MeshShapeData>();
    const std::vector<Vector3>& verts = src ? src->vertices : c.vertices;
    d->vertices.reserve(verts.size() * 3);
    for (const Vector3& v : verts) {
        // One bad vertex rejects the whole mesh, even if no triangle uses it; a bad index below
        // costs only its own triangle.
        if (!IsFinite(v)) return nullptr;
        d->vertices.insert(d->vertices.end(), {v.x, v.y, v.z});
    }
    const int n = static_cast<int>(verts.size());
    auto addTriangle = [&](long a, long b, long e) {
        if (a < 0 || b < 0 || e < 0 || a >= n || b >= n || e >= n) return;
        if (a == b || b == e || a == e) return; // a sliver without area catches nothing
        d->indices.insert(d->indices.end(), {static_cast<int>(a), static_cast<int>(b), static_cast<int>(e)});
    };
    if (src) {
        for (size_t i = 0; i + 2 < src->indices.size(); i += 3)
            addTriangle(src->indices[i], src->indices[i + 1], src->indices[i + 2]);
    } else {
        for (size_t i = 0; i + 2 < c.triangles.size(); i += 3) addTriangle(c.triangles[i], c.triangles[i + 1], c.triangles[i + 2]);
    }
    if (d->indices.empty()) return nullptr;
    // Bullet keeps pointers into these vectors and copies nothing, so they must not change from
    // here on, and the data must outlive every use of the shape.
    d->array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(d->indices.size() / 3), d->indices.data(), static_cast<int>(3 * sizeof(int)), n,
        d->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    d->shape = std::make_unique<btBvhTriangleMeshShape>(d->array.get(), true);
    if (src) {
        // Bodies still holding the replaced data keep it alive through their own shared_ptr.
        std::erase_if(meshCache_, [src](const CachedMesh& m) { return m.mesh.lock().get() == src; }); // an older version
        meshCache_.push_back({srcRef, src->version(), d});
    }
    return d;
}

} // namespace platform::detail
