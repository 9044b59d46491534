#include "platform/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>

#include "platform/content/Content.h"
#include "platform/content/Fields.h"
#include "platform/render/MeshFields.h"
#include "platform/render/ProceduralNoise.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderResources.h"
#include "platform/render/SurfaceTextures.h"

namespace platform {

// ---- bounds

void Bounds::Encapsulate(const Vector3& p) {
    Vector3 lo = glm::min(min(), p), hi = glm::max(max(), p);
    *this = FromMinMax(lo, hi);
}

bool Bounds::Contains(const Vector3& p) const {
    Vector3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

Bounds Bounds::Transformed(const Matrix4& m) const {
    // The centre moves with the matrix; the extents grow by the absolute rotation-scale part.
    Vector3 c = Vector3(m * Vector4(center, 1.0f));
    Vector3 e{0};
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) e[row] += std::abs(m[col][row]) * extents[col];
    return {c, e};
}

// ---- descriptions

void MeshDescription::Fields(FieldSet<MeshDescription>& f) {
    f("kind", &MeshDescription::kind)("size", &MeshDescription::size)("radius", &MeshDescription::radius);
    f("height", &MeshDescription::height)("segments", &MeshDescription::segments)("rings", &MeshDescription::rings);
    f("subdivisions", &MeshDescription::subdivisions)("uvScale", &MeshDescription::uvScale)("holes", &MeshDescription::holes);
    f("points", &MeshDescription::points)("width", &MeshDescription::width)("floors", &MeshDescription::floors);
    f("amplitude", &MeshDescription::amplitude)("frequency", &MeshDescription::frequency)("seed", &MeshDescription::seed);
}

namespace {

std::atomic<uint64_t> g_nextMeshId{1};

// Turns every triangle so it faces along its vertices' normals. Our world is
// left-handed, so a front face winds clockwise by the right-hand rule.
void OrientTriangles(Mesh& m) {
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        Vector3 face = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
        Vector3 n = m.normals[a] + m.normals[b] + m.normals[c];
        if (glm::dot(face, n) > 0) std::swap(m.indices[i + 1], m.indices[i + 2]);
    }
}

uint32_t AddVertex(Mesh& m, const Vector3& p, const Vector3& n, const Vector2& uv) {
    m.vertices.push_back(p);
    m.normals.push_back(n);
    m.uv.push_back(uv);
    return static_cast<uint32_t>(m.vertices.size() - 1);
}

// A quad p0 p1 p2 p3 (in order round its edge) with one normal.
void AddQuad(Mesh& m, const Vector3 p[4], const Vector3& n, const Vector2 uv[4]) {
    uint32_t i0 = AddVertex(m, p[0], n, uv[0]);
    uint32_t i1 = AddVertex(m, p[1], n, uv[1]);
    uint32_t i2 = AddVertex(m, p[2], n, uv[2]);
    uint32_t i3 = AddVertex(m, p[3], n, uv[3]);
    m.indices.insert(m.indices.end(), {i0, i1, i2, i0, i2, i3});
}

// A box whose faces repeat their texture `tiles` times along each of their axes.
void BuildBox(Mesh& m, const Vector3& size, const Vector3& tiles) {
    Vector3 h = size * 0.5f;
    struct Face {
        Vector3 n, u, v; // normal, face right, face up
        float tu, tv;
    };
    const Face faces[6] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}, tiles.x, tiles.y},  // front (facing -Z)
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}, tiles.x, tiles.y},  // back
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}, tiles.z, tiles.y},   // right
        {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}, tiles.z, tiles.y}, // left
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, tiles.x, tiles.z},   // top
        {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}, tiles.x, tiles.z}, // bottom
    };
    for (const Face& f : faces) {
        Vector3 c = f.n * h, du = f.u * h, dv = f.v * h;
        Vector3 p[4] = {c - du - dv, c + du - dv, c + du + dv, c - du + dv};
        Vector2 uv[4] = {{0, 0}, {f.tu, 0}, {f.tu, f.tv}, {0, f.tv}};
        AddQuad(m, p, f.n, uv);
    }
}

// A building: a box whose walls show a façade texture (SurfaceTextures.h) storey by storey,
// a whole number of bays to each wall: the ground storey from the texture's bottom row, the
// storeys above in runs of the texture's upper storeys. Top and bottom take a plain bit of wall.
void BuildBuilding(Mesh& m, const Vector3& size, int floors) {
    floors = std::max(1, floors);
    const Vector3 h = size * 0.5f;
    const float floorH = size.y / floors;
    const float row = 1.0f / kFacadeRows;
    struct Face {
        Vector3 n, u; // normal, face right (face up is +Y)
        float width;
    };
    const Face walls[4] = {{{0, 0, -1}, {1, 0, 0}, size.x},
                           {{0, 0, 1}, {-1, 0, 0}, size.x},
                           {{1, 0, 0}, {0, 0, 1}, size.z},
                           {{-1, 0, 0}, {0, 0, -1}, size.z}};
    for (const Face& f : walls) {
        const float bays = std::max(1.0f, std::round(f.width / floorH));
        const float tu = bays / kFacadeBays;
        const Vector3 c = f.n * Vector3(h.x, 0, h.z), du = f.u * (f.width * 0.5f);
        auto band = [&](int from, int to, float v0, float v1) {
            float y0 = -h.y + from * floorH, y1 = -h.y + to * floorH;
            Vector3 p[4] = {c - du + Vector3(0, y0, 0), c + du + Vector3(0, y0, 0), c + du + Vector3(0, y1, 0),
                            c - du + Vector3(0, y1, 0)};
            Vector2 uv[4] = {{0, v0}, {tu, v0}, {tu, v1}, {0, v1}};
            AddQuad(m, p, f.n, uv);
        };
        band(0, 1, 0.0f, row);
        for (int s = 1; s < floors; s += kFacadeUpperStoreys) {
            int k = std::min(kFacadeUpperStoreys, floors - s);
            band(s, s + k, row, row * (1 + k));
        }
    }
    const Vector2 plain{0.03f, 0.41f};
    for (float sy : {1.0f, -1.0f}) {
        Vector3 n{0, sy, 0};
        Vector3 p[4] = {{-h.x, sy * h.y, -h.z}, {h.x, sy * h.y, -h.z}, {h.x, sy * h.y, h.z}, {-h.x, sy * h.y, h.z}};
        Vector2 uv[4] = {plain, plain, plain, plain};
        AddQuad(m, p, n, uv);
    }
}

// A house: the building's walls with a triangular gable end `rise` tall over each of its
// short (+-z) walls, so a pitched roof ("gable") sits on it with no gap under its slopes.
// The gable ends take the façade's plain band, like the flat top and bottom.
void BuildHouse(Mesh& m, const Vector3& size, int floors, float rise) {
    BuildBuilding(m, size, floors);
    // The flat top stays: it closes the attic seen through a roof's open ends.
    const Vector3 h = size * 0.5f;
    const Vector2 plain{0.03f, 0.41f};
    for (float sz : {-1.0f, 1.0f}) {
        const Vector3 n{0, 0, sz};
        const uint32_t a = AddVertex(m, {-h.x, h.y, sz * h.z}, n, plain);
        const uint32_t b = AddVertex(m, {h.x, h.y, sz * h.z}, n, plain);
        const uint32_t c = AddVertex(m, {0, h.y + rise, sz * h.z}, n, plain);
        m.indices.insert(m.indices.end(), {a, b, c});
    }
}

// A pitched roof: two slopes from the eaves (x = +-size.x / 2, y = 0) up to a ridge along z
// at y = size.y; the house under it ("house") closes the ends with its gable walls. Both
// sides of each slope are drawn (the eaves and the overhang at the gables are seen from
// below); the texture runs along the ridge (u) and down the slope (v), uvScale a metre.
void BuildGable(Mesh& m, const Vector3& size, float uvScale) {
    const Vector3 h = size * 0.5f;
    const float slope = std::sqrt(h.x * h.x + size.y * size.y);
    for (float sx : {-1.0f, 1.0f}) {
        const Vector3 n = Normalized(Vector3(sx * size.y, h.x, 0));
        const Vector3 p[4] = {{sx * h.x, 0, -h.z}, {sx * h.x, 0, h.z}, {0, size.y, h.z}, {0, size.y, -h.z}};
        const Vector2 uv[4] = {{0, slope * uvScale}, {size.z * uvScale, slope * uvScale}, {size.z * uvScale, 0}, {0, 0}};
        AddQuad(m, p, n, uv);
        const Vector3 q[4] = {p[3], p[2], p[1], p[0]};
        const Vector2 uq[4] = {uv[3], uv[2], uv[1], uv[0]};
        AddQuad(m, q, -n, uq);
    }
}

// A flat surface given as triangles (every three points one; `rings` 4: quads), facing up,
// textured in the plane: u = x and v = z, times uvScale. A road network's streets and junctions are one
// such mesh a city, so they draw in one call and no piece lies over another.
// With `corners` 4 every four points are one convex quad, in order round its edge (painted
// lines are mostly quads: a third less to store).
bool BuildSurface(Mesh& m, const std::vector<Vector3>& pts, int corners, float uvScale, std::string& error) {
    const size_t n = corners == 4 ? 4 : 3;
    if (pts.size() < n || pts.size() % n != 0) {
        error = std::string("a surface needs its points in ") + (n == 4 ? "fours (quads)" : "threes (triangles)") +
                ", found " + std::to_string(pts.size());
        return false;
    }
    // A face that lies flat faces up, whichever way round its points go (the ground's pieces
    // are given either way). A steep one (a kerb's side) faces the side its points go round
    // anticlockwise, seen from there, and is textured across its height.
    for (size_t f = 0; f < pts.size(); f += n) {
        const Vector3 face = glm::cross(pts[f + 1] - pts[f], pts[f + 2] - pts[f]);
        const float len = glm::length(face);
        const bool flat = !(len > 1e-9f) || std::abs(face.y) >= 0.5f * len;
        const Vector3 normal = flat ? Vec3::up : face / len;
        for (size_t i = f; i < f + n; ++i) {
            const Vector3& p = pts[i];
            AddVertex(m, p, normal, flat ? Vector2(p.x * uvScale, p.z * uvScale)
                                         : Vector2((p.x + p.z) * uvScale, p.y * uvScale));
        }
    }
    for (uint32_t i = 0; i < pts.size(); i += n) {
        m.indices.insert(m.indices.end(), {i, i + 1, i + 2});
        if (n == 4) m.indices.insert(m.indices.end(), {i, i + 2, i + 3});
    }
    return true;
}

void BuildGrid(Mesh& m, float sx, float sz, int div, float uvScale, const std::function<float(float, float)>& height) {
    div = std::max(1, div);
    for (int j = 0; j <= div; ++j)
        for (int i = 0; i <= div; ++i) {
            float u = static_cast<float>(i) / div, v = static_cast<float>(j) / div;
            float x = (u - 0.5f) * sx, z = (v - 0.5f) * sz;
            AddVertex(m, {x, height ? height(x, z) : 0.0f, z}, Vec3::up, {u * uvScale, v * uvScale});
        }
    for (int j = 0; j < div; ++j)
        for (int i = 0; i < div; ++i) {
            uint32_t a = j * (div + 1) + i, b = a + 1, c = a + div + 1, d = c + 1;
            m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
        }
}

// A plane with rectangles left open: cut along the subdivisions and every hole's edges, the
// cells outside the holes kept, textured as the whole plane would be.
void BuildPlaneWithHoles(Mesh& m, float sx, float sz, int div, float uvScale, const std::vector<Vector4>& holes) {
    div = std::max(1, div);
    std::vector<float> xs, zs;
    for (int i = 0; i <= div; ++i) {
        xs.push_back((static_cast<float>(i) / div - 0.5f) * sx);
        zs.push_back((static_cast<float>(i) / div - 0.5f) * sz);
    }
    for (const Vector4& h : holes) {
        for (float x : {h.x, h.z}) xs.push_back(std::clamp(x, -0.5f * sx, 0.5f * sx));
        for (float z : {h.y, h.w}) zs.push_back(std::clamp(z, -0.5f * sz, 0.5f * sz));
    }
    for (auto* cuts : {&xs, &zs}) {
        std::sort(cuts->begin(), cuts->end());
        cuts->erase(std::unique(cuts->begin(), cuts->end()), cuts->end());
    }
    auto uv = [&](float x, float z) { return Vector2((x / sx + 0.5f) * uvScale, (z / sz + 0.5f) * uvScale); };
    for (size_t j = 0; j + 1 < zs.size(); ++j)
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            const float x0 = xs[i], x1 = xs[i + 1], z0 = zs[j], z1 = zs[j + 1];
            const float cx = 0.5f * (x0 + x1), cz = 0.5f * (z0 + z1);
            const bool open = std::any_of(holes.begin(), holes.end(), [&](const Vector4& h) {
                return cx > std::min(h.x, h.z) && cx < std::max(h.x, h.z) && cz > std::min(h.y, h.w) && cz < std::max(h.y, h.w);
            });
            if (open) continue;
            // The same winding as the grid: a b d, a d c.
            const uint32_t a = AddVertex(m, {x0, 0, z0}, Vec3::up, uv(x0, z0));
            const uint32_t b = AddVertex(m, {x1, 0, z0}, Vec3::up, uv(x1, z0));
            const uint32_t cc = AddVertex(m, {x0, 0, z1}, Vec3::up, uv(x0, z1));
            const uint32_t d = AddVertex(m, {x1, 0, z1}, Vec3::up, uv(x1, z1));
            m.indices.insert(m.indices.end(), {a, b, d, a, d, cc});
        }
}

void BuildCylinder(Mesh& m, float r, float hgt, int seg) {
    seg = std::max(3, seg);
    float h = hgt * 0.5f;
    for (int i = 0; i <= seg; ++i) {
        float a = 2.0f * 3.14159265f * i / seg;
        Vector3 n{std::sin(a), 0, std::cos(a)};
        float u = static_cast<float>(i) / seg;
        AddVertex(m, n * r + Vector3(0, -h, 0), n, {u, 0});
        AddVertex(m, n * r + Vector3(0, h, 0), n, {u, 1});
    }
    for (int i = 0; i < seg; ++i) {
        uint32_t a = i * 2, b = a + 1, c = a + 2, d = a + 3;
        m.indices.insert(m.indices.end(), {a, c, d, a, d, b});
    }
    for (int cap = 0; cap < 2; ++cap) {
        float y = cap ? h : -h;
        Vector3 n{0, cap ? 1.0f : -1.0f, 0};
        uint32_t centre = AddVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
        uint32_t first = static_cast<uint32_t>(m.vertices.size());
        for (int i = 0; i <= seg; ++i) {
            float a = 2.0f * 3.14159265f * i / seg;
            AddVertex(m, {std::sin(a) * r, y, std::cos(a) * r}, n, {0.5f + std::sin(a) * 0.5f, 0.5f + std::cos(a) * 0.5f});
        }
        for (int i = 0; i < seg; ++i) m.indices.insert(m.indices.end(), {centre, first + i, first + i + 1});
    }
}

void BuildSphere(Mesh& m, float r, int seg, int rings) {
    seg = std::max(3, seg);
    rings = std::max(2, rings);
    for (int j = 0; j <= rings; ++j) {
        float v = static_cast<float>(j) / rings;
        float phi = 3.14159265f * v; // 0 at the bottom
        for (int i = 0; i <= seg; ++i) {
            float u = static_cast<float>(i) / seg;
            float th = 2.0f * 3.14159265f * u;
            Vector3 n{std::sin(phi) * std::sin(th), -std::cos(phi), std::sin(phi) * std::cos(th)};
            AddVertex(m, n * r, n, {u, v});
        }
    }
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < seg; ++i) {
            uint32_t a = j * (seg + 1) + i, b = a + 1, c = a + seg + 1, d = c + 1;
            if (j > 0) m.indices.insert(m.indices.end(), {a, b, d});
            if (j < rings - 1) m.indices.insert(m.indices.end(), {a, d, c});
        }
}

bool BuildRoad(Mesh& m, const std::vector<Vector3>& pts, float width, float uvScale, std::string& error) {
    if (pts.size() < 2) {
        error = "a road needs at least 2 points, found " + std::to_string(pts.size());
        return false;
    }
    float along = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        Vector3 dir = i + 1 < pts.size() ? pts[i + 1] - pts[i] : pts[i] - pts[i - 1];
        if (i > 0 && i + 1 < pts.size()) dir = pts[i + 1] - pts[i - 1];
        dir.y = 0;
        dir = Normalized(dir);
        if (dir == Vec3::zero) dir = Vec3::forward;
        Vector3 side = glm::cross(Vec3::up, dir); // left-handed: up x forward = right
        if (i > 0) along += Distance(pts[i], pts[i - 1]);
        float v = along / std::max(width, 0.01f) * uvScale;
        AddVertex(m, pts[i] - side * (width * 0.5f), Vec3::up, {0, v});
        AddVertex(m, pts[i] + side * (width * 0.5f), Vec3::up, {uvScale, v});
    }
    for (uint32_t i = 0; i + 1 < pts.size(); ++i) {
        uint32_t a = i * 2, b = a + 1, c = a + 2, d = a + 3;
        m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
    }
    m.RecalculateNormals();
    // A ribbon is seen from above; keep its normals pointing up even where the road climbs.
    for (auto& n : m.normals)
        if (n.y < 0) n = -n;
    return true;
}

// A low wall along a polyline (a median barrier, a kerb): its two sides and its top, `width`
// thick and `height` tall above the points, each face with flat normals.
bool BuildWall(Mesh& m, const std::vector<Vector3>& pts, float width, float height, float uvScale, std::string& error) {
    if (pts.size() < 2) {
        error = "a wall needs at least 2 points, found " + std::to_string(pts.size());
        return false;
    }
    const float hw = width * 0.5f;
    float along = 0;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        Vector3 dir = pts[i + 1] - pts[i];
        dir.y = 0;
        const float len = Magnitude(dir);
        if (len < 1e-4f) continue;
        dir /= len;
        const Vector3 side = glm::cross(Vec3::up, dir); // to the right of the direction
        const Vector3 up(0, height, 0);
        const float v0 = along * uvScale / std::max(height, 0.01f);
        along += len;
        const float v1 = along * uvScale / std::max(height, 0.01f);
        const Vector3 a = pts[i], b = pts[i + 1];
        const Vector3 l0 = a - side * hw, l1 = b - side * hw, r0 = a + side * hw, r1 = b + side * hw;
        const Vector2 uvSide[4] = {{v0, 0}, {v1, 0}, {v1, 1}, {v0, 1}};
        const Vector3 right[4] = {r0, r1, r1 + up, r0 + up};
        AddQuad(m, right, side, uvSide);
        const Vector3 left[4] = {l1, l0, l0 + up, l1 + up};
        AddQuad(m, left, -side, uvSide);
        const Vector2 uvTop[4] = {{v0, 0}, {v1, 0}, {v1, 0.2f}, {v0, 0.2f}};
        const Vector3 top[4] = {r0 + up, r1 + up, l1 + up, l0 + up};
        AddQuad(m, top, Vec3::up, uvTop);
    }
    return true;
}

} // namespace

// ---- mesh

Mesh::Mesh() : id_(g_nextMeshId++) {}

Mesh::~Mesh() { RenderResources::Release(RenderResources::Kind::Mesh, id_); }

void Mesh::MarkChanged() { ++version_; }

Mesh::SubMesh Mesh::GetSubMesh(size_t i) const {
    if (subMeshes.empty()) return {0, static_cast<uint32_t>(indices.size())};
    return subMeshes[std::min(i, subMeshes.size() - 1)];
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds_ = {};
        return;
    }
    Vector3 lo = vertices[0], hi = vertices[0];
    for (const auto& v : vertices) lo = glm::min(lo, v), hi = glm::max(hi, v);
    bounds_ = Bounds::FromMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3(0));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // Clockwise by the right-hand rule is a front face here, hence the minus.
        Vector3 n = -glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n, normals[b] += n, normals[c] += n;
    }
    for (auto& n : normals) n = Normalized(n);
}

std::shared_ptr<Mesh> Mesh::Build(const MeshDescription& d, std::string& error) {
    auto m = std::make_shared<Mesh>();
    m->name = d.kind;
    const std::string& k = d.kind;
    auto positive = [&](float v, const char* what) {
        if (!(v > 0) || !std::isfinite(v)) {
            error = std::string("a ") + k + " needs a positive " + what;
            return false;
        }
        return true;
    };
    if (k == "box" || k == "cube") {
        if (!positive(d.size.x, "size") || !positive(d.size.y, "size") || !positive(d.size.z, "size")) return nullptr;
        BuildBox(*m, d.size, {1, 1, 1});
    } else if (k == "building") {
        if (!positive(d.size.x, "size") || !positive(d.size.y, "size") || !positive(d.size.z, "size")) return nullptr;
        BuildBuilding(*m, d.size, d.floors);
    } else if (k == "house") {
        if (!positive(d.size.x, "size") || !positive(d.size.y, "size") || !positive(d.size.z, "size")) return nullptr;
        if (!positive(d.height, "height")) return nullptr;
        BuildHouse(*m, d.size, d.floors, d.height);
    } else if (k == "gable") {
        if (!positive(d.size.x, "size") || !positive(d.size.y, "size") || !positive(d.size.z, "size")) return nullptr;
        BuildGable(*m, d.size, d.uvScale);
    } else if (k == "surface") {
        if (!BuildSurface(*m, d.points, d.rings == 4 ? 4 : 3, d.uvScale, error)) return nullptr;
    } else if (k == "plane") {
        if (!positive(d.size.x, "size") || !positive(d.size.z, "size")) return nullptr;
        if (d.holes.empty()) BuildGrid(*m, d.size.x, d.size.z, d.subdivisions, d.uvScale, nullptr);
        else BuildPlaneWithHoles(*m, d.size.x, d.size.z, d.subdivisions, d.uvScale, d.holes);
    } else if (k == "quad") {
        if (!positive(d.size.x, "size") || !positive(d.size.y, "size")) return nullptr;
        Vector3 h{d.size.x * 0.5f, d.size.y * 0.5f, 0};
        Vector3 p[4] = {{-h.x, -h.y, 0}, {h.x, -h.y, 0}, {h.x, h.y, 0}, {-h.x, h.y, 0}};
        Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        AddQuad(*m, p, Vec3::back, uv);
    } else if (k == "cylinder") {
        if (!positive(d.radius, "radius") || !positive(d.height, "height")) return nullptr;
        BuildCylinder(*m, d.radius, d.height, d.segments);
    } else if (k == "sphere") {
        if (!positive(d.radius, "radius")) return nullptr;
        BuildSphere(*m, d.radius, d.segments, d.rings);
    } else if (k == "road") {
        if (!positive(d.width, "width")) return nullptr;
        if (!BuildRoad(*m, d.points, d.width, d.uvScale, error)) return nullptr;
    } else if (k == "wall") {
        if (!positive(d.width, "width") || !positive(d.height, "height")) return nullptr;
        if (!BuildWall(*m, d.points, d.width, d.height, d.uvScale, error)) return nullptr;
    } else if (k == "terrain") {
        if (!positive(d.size.x, "size") || !positive(d.size.z, "size")) return nullptr;
        float amp = d.amplitude, freq = d.frequency;
        int seed = d.seed;
        BuildGrid(*m, d.size.x, d.size.z, std::clamp(d.subdivisions, 1, 512), d.uvScale, [=](float x, float z) {
            return (noise::Fractal(x * freq, z * freq, seed) - 0.5f) * 2.0f * amp;
        });
        m->RecalculateNormals();
    } else {
        error = "unknown mesh kind '" + k + "' (box, plane, quad, cylinder, sphere, road, wall, building, house, gable, surface, terrain)";
        return nullptr;
    }
    OrientTriangles(*m);
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::Shared(const MeshDescription& d, std::string& error) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<Mesh>> cache;
    std::string key = WriteStruct(&d, StructInfo<MeshDescription>()).dump();
    std::lock_guard lock(mutex);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto m = Build(d, error);
    if (!m) return nullptr;
    m->key_ = key;
    cache[key] = m;
    return m;
}

std::shared_ptr<Mesh> Mesh::BuiltIn(const std::string& name) {
    MeshDescription d;
    if (name == "Cube") d.kind = "box";
    else if (name == "Sphere") d.kind = "sphere";
    else if (name == "Cylinder") d.kind = "cylinder", d.height = 2.0f;
    else if (name == "Plane") d.kind = "plane", d.size = {10, 0, 10}, d.subdivisions = 10;
    else if (name == "Quad") d.kind = "quad";
    else return nullptr;
    std::string error;
    auto m = Shared(d, error);
    if (m) m->name = name;
    return m;
}

// ---- content

namespace {
std::shared_ptr<Mesh> MeshFromJson(const Json& j, const std::string& where, std::string& error) {
    Json body = j;
    body.erase("asset");
    LoadContext ctx(where);
    MeshDescription d;
    ReadStruct(&d, StructInfo<MeshDescription>(), body, ctx);
    if (!ctx.ok()) {
        error = ctx.errors().front();
        return nullptr;
    }
    std::string why;
    auto m = Mesh::Shared(d, why);
    if (!m) error = where + ": " + why;
    return m;
}
} // namespace

void RegisterMeshAssets() {
    Resources::RegisterLoader<Mesh>("Mesh", [](const Json& j, const std::string& path) -> std::shared_ptr<Mesh> {
        std::string error;
        auto m = MeshFromJson(j, "resources/" + path + ".json", error);
        if (!m) throw ContentError(error);
        m->resourcePath = path;
        return m;
    });
}

void FieldTraits<MeshRef>::Read(MeshRef& v, const Json& j, LoadContext& ctx) {
    v = nullptr;
    if (j.is_null()) return;
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s.empty()) return;
        if (auto b = Mesh::BuiltIn(s)) {
            v = b;
            return;
        }
        if (!Content::IsOpen() || !Resources::Exists(s))
            return ctx.Error("mesh '" + s + "' is neither a built-in mesh (Cube, Sphere, Cylinder, Plane, Quad) nor a resource");
        std::string error;
        v = LoadAssetOfKind<Mesh>(s, {"Mesh"}, error);
        if (!v) ctx.Error("mesh: " + error);
        return;
    }
    if (j.is_object()) {
        MeshDescription d;
        ReadStruct(&d, StructInfo<MeshDescription>(), j, ctx);
        if (!ctx.ok()) return;
        std::string error;
        v = Mesh::Shared(d, error);
        if (!v) ctx.Error(error);
        return;
    }
    ctx.Error("expected a mesh name, a resource path or a mesh description, found " + JsonTypeName(j));
}

Json FieldTraits<MeshRef>::Write(const MeshRef& v) {
    if (!v) return nullptr;
    if (!v->resourcePath.empty()) return v->resourcePath;
    if (!v->descriptionKey().empty()) return Json::parse(v->descriptionKey());
    return v->name;
}

} // namespace platform
