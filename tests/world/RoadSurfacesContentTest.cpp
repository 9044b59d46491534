// The world's road surfaces as shipped in content/ and as the renderer builds them: no two
// of them (streets, highways, junction plates, the yards' and service stops' pads) lie over
// each other anywhere, since two surfaces at one height flicker against each other; and
// every highway's end meets a junction plate edge to edge, so no highway just stops on the
// paving or runs on under a street.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/content/Content.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/store/Store.h"
#include "ShippedWorld.h"
#include "app/ComponentLists.h"

using namespace platform;

namespace {

constexpr float kRoadY = 0.15f;

struct Flat {
    const SceneObject* owner;
    Vector2 p[3]; // x, z
};

// The up-facing triangles at road height of every mesh under the map, in world space
// (markings lie 3 cm up, water 3 cm down).
std::vector<Flat> RoadFlats(const Transform& map) {
    std::vector<Flat> out;
    for (MeshFilter* f : map.gameObject().GetComponentsInChildren<MeshFilter>(true)) {
        const Mesh* m = f->sharedMesh().get();
        if (!m) continue;
        const Matrix4& w = f->transform().localToWorldMatrix();
        for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
            Vector3 v[3];
            for (int k = 0; k < 3; ++k) v[k] = Vector3(w * Vector4(m->vertices[m->indices[i + k]], 1.0f));
            // Facing up by the mesh's own normals (a box's bottom at road height is not a surface).
            const Vector3 n = Vector3(w * Vector4(m->normals[m->indices[i]], 0.0f));
            const float len = glm::length(n);
            if (len < 1e-6f || n.y / len < 0.999f) continue;
            if (glm::length(glm::cross(v[1] - v[0], v[2] - v[0])) < 1e-6f) continue;
            // A centimetre or so apart is as good as together for the depth buffer far off.
            if (std::any_of(v, v + 3, [](const Vector3& p) { return std::abs(p.y - kRoadY) > 0.012f; })) continue;
            out.push_back({&f->gameObject(), {{v[0].x, v[0].z}, {v[1].x, v[1].z}, {v[2].x, v[2].z}}});
        }
    }
    return out;
}

// Whether two triangles share more than a sliver `tolerance` deep (separating axes).
bool Overlap(const Flat& a, const Flat& b, float tolerance) {
    for (const Flat* t : {&a, &b})
        for (int i = 0; i < 3; ++i) {
            const Vector2 e = t->p[(i + 1) % 3] - t->p[i];
            const float len = glm::length(e);
            if (len < 1e-6f) continue;
            const Vector2 axis{-e.y / len, e.x / len};
            float a0 = 1e30f, a1 = -1e30f, b0 = 1e30f, b1 = -1e30f;
            for (const Vector2& p : a.p) a0 = std::min(a0, glm::dot(p, axis)), a1 = std::max(a1, glm::dot(p, axis));
            for (const Vector2& p : b.p) b0 = std::min(b0, glm::dot(p, axis)), b1 = std::max(b1, glm::dot(p, axis));
            if (a1 - b0 <= tolerance || b1 - a0 <= tolerance) return false;
        }
    return true;
}

using RoadSurfaces = shipped_world::ShippedWorld;

TEST_F(RoadSurfaces, NoTwoLieOverEachOther) {
    const std::vector<Flat> flats = RoadFlats(Map());
    ASSERT_GT(flats.size(), 1000u);
    constexpr float kCell = 50.0f;
    std::map<std::pair<int, int>, std::vector<size_t>> grid;
    for (size_t i = 0; i < flats.size(); ++i) {
        float x0 = 1e30f, x1 = -1e30f, z0 = 1e30f, z1 = -1e30f;
        for (const Vector2& p : flats[i].p) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), z0 = std::min(z0, p.y), z1 = std::max(z1, p.y);
        for (int gx = static_cast<int>(std::floor(x0 / kCell)); gx <= static_cast<int>(std::floor(x1 / kCell)); ++gx)
            for (int gz = static_cast<int>(std::floor(z0 / kCell)); gz <= static_cast<int>(std::floor(z1 / kCell)); ++gz)
                grid[{gx, gz}].push_back(i);
    }
    std::set<std::pair<std::string, std::string>> bad;
    for (const auto& [cell, items] : grid)
        for (size_t i = 0; i < items.size(); ++i)
            for (size_t j = i + 1; j < items.size(); ++j) {
                const Flat &a = flats[items[i]], &b = flats[items[j]];
                // One ribbon folds over itself a little on the inside of its bends: that is one
                // surface, drawn once, and cannot flicker.
                if (a.owner == b.owner || !Overlap(a, b, 0.06f)) continue;
                std::string pa = a.owner->transform().Path(), pb = b.owner->transform().Path();
                bad.insert(pa < pb ? std::pair(pa, pb) : std::pair(pb, pa));
            }
    for (const auto& [a, b] : bad) ADD_FAILURE() << a << " lies over " << b;
}

TEST_F(RoadSurfaces, EveryHighwayEndsOnAJunctionPlate) {
    const std::vector<Flat> flats = RoadFlats(Map());
    std::vector<Vector2> plateCorners;
    for (const Flat& f : flats) {
        const std::string& name = f.owner->name();
        if (name == "Plate" || name == "Junctions") plateCorners.insert(plateCorners.end(), f.p, f.p + 3);
    }
    ASSERT_FALSE(plateCorners.empty());
    int highways = 0;
    for (size_t i = 0; i < Map().childCount(); ++i) {
        const Transform& section = *Map().GetChild(i);
        if (section.gameObject().name().rfind("Highway", 0) != 0) continue;
        Transform* road = section.Find("Road");
        ASSERT_NE(road, nullptr) << section.Path();
        const Mesh* m = road->gameObject().GetComponent<MeshFilter>()->sharedMesh().get();
        ASSERT_TRUE(m && m->vertices.size() >= 4) << section.Path();
        ++highways;
        // The ribbon's first two and last two vertices are its ends' corners.
        const size_t n = m->vertices.size();
        for (size_t k : {size_t{0}, size_t{1}, n - 2, n - 1}) {
            const Vector3 c = road->TransformPoint(m->vertices[k]);
            float best = 1e30f;
            for (const Vector2& p : plateCorners) best = std::min(best, glm::distance(p, Vector2(c.x, c.z)));
            EXPECT_LT(best, 0.06f) << section.Path() << " corner " << k << " at " << c.x << ", " << c.z;
        }
    }
    EXPECT_EQ(highways, 15);
}

} // namespace
