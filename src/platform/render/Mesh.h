#pragma once
// Triangle meshes. Everything the game draws is built from parameters (a box, a road
// ribbon along points, a terrain tile...), so content files stay small and readable:
//
//   "mesh": {"kind": "box", "size": [2, 1, 4]}
//   "mesh": "Meshes/Tree"          a resource {"asset": "Mesh", "kind": "cylinder", ...}
//   "mesh": "Cube"                 the built-in unit primitives: Cube, Sphere, Cylinder, Plane, Quad
//
// Equal descriptions give the same shared mesh, so many equal objects (trees,
// buildings) batch into one instanced draw.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Math.h"

namespace platform {

// An axis-aligned box.
struct Bounds {
    Vector3 center{0};
    Vector3 extents{0}; // half the size
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }
    static Bounds FromMinMax(const Vector3& lo, const Vector3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
    void Encapsulate(const Vector3& p);
    bool Contains(const Vector3& p) const;
    // The box around this box after a transform.
    Bounds Transformed(const Matrix4& m) const;
};

// Parameters of a procedural mesh. Which fields matter depends on `kind`:
//   box       size
//   plane     size (x, z), subdivisions, uvScale, holes     lies in XZ, facing up; each hole
//                                                           (x0, z0, x1, z1, plane's own
//                                                           metres) is left open, for ground
//                                                           that something else covers
//   quad      size (x, y)                                   faces -Z (towards a camera looking +Z)
//   cylinder  radius, height, segments                      along Y, centred
//   sphere    radius, segments, rings
//   road      points, width, uvScale                        a ribbon along the points, facing up
//   building  size, floors                                  a box whose walls show a façade storey by storey
//   house     size, floors, height                          a building with gable ends rising to its ridge
//   gable     size, uvScale                                 the two slopes of a pitched roof, seen from both sides
//   surface   points (threes; fours with rings 4), uvScale  triangles or quads as given: a flat face faces up,
//                                                           a steep one the side its points go round anticlockwise
//   terrain   size (x, z), subdivisions, amplitude, frequency, seed
struct MeshDescription {
    std::string kind = "box";
    Vector3 size{1, 1, 1};
    float radius = 0.5f;
    float height = 1.0f;
    int segments = 24;
    int rings = 12;
    int subdivisions = 1;
    float uvScale = 1.0f;
    std::vector<Vector4> holes;
    std::vector<Vector3> points;
    float width = 4.0f;
    int floors = 4;
    float amplitude = 0.0f;
    float frequency = 0.05f;
    int seed = 0;
    static void Fields(FieldSet<MeshDescription>& f);
};

class Mesh {
public:
    Mesh();
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    struct SubMesh {
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };

    std::string name;
    // The resource it was loaded from, when it was (written back to content as that path).
    std::string resourcePath;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<uint32_t> indices;
    // Ranges of `indices` drawn with one material each; empty means one range over all.
    std::vector<SubMesh> subMeshes;

    const Bounds& bounds() const { return bounds_; }
    void RecalculateBounds();
    // Smooth normals from the triangles.
    void RecalculateNormals();
    // Call after changing the arrays so the GPU copy is refreshed.
    void MarkChanged();

    size_t subMeshCount() const { return subMeshes.empty() ? 1 : subMeshes.size(); }
    SubMesh GetSubMesh(size_t i) const;
    // Unique for the life of the process; backends key their buffers by it.
    uint64_t id() const { return id_; }
    uint64_t version() const { return version_; }
    // Whatever description built it ("" for meshes made by code).
    const std::string& descriptionKey() const { return key_; }

    // A new mesh from a description; null with `error` set when the description is wrong.
    static std::shared_ptr<Mesh> Build(const MeshDescription& d, std::string& error);
    // The shared mesh of a description (built once).
    static std::shared_ptr<Mesh> Shared(const MeshDescription& d, std::string& error);
    // Built-in unit primitives by name ("Cube", "Sphere", "Cylinder", "Plane", "Quad"), or null.
    static std::shared_ptr<Mesh> BuiltIn(const std::string& name);

private:
    uint64_t id_;
    uint64_t version_ = 1;
    Bounds bounds_;
    std::string key_;
};

using MeshRef = std::shared_ptr<Mesh>;

// Registers the "Mesh" asset kind.
void RegisterMeshAssets();

} // namespace platform
