/*
 * Scatters grass tufts over strips of ground and builds the one mesh and material they share. Each
 * strip is divided into cells counted from its own start, and a hash of strip and cell decides
 * whether a tuft stands there and its place, turn and size, so nothing needs storing between
 * frames. Scatter calls StripTufts with the camera in local space, then fades and culls the
 * results in world space. Enabled fields are kept in one shared list, which OnEnable joins and
 * OnDisable and OnDestroy leave.
 */
#include "platform/render/GrassField.h"

#include <cmath>

#include "platform/content/Fields.h"
#include "platform/core/ComponentList.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"

namespace platform {

namespace {

ComponentList<GrassField>& Fields_() {
    static ComponentList<GrassField> l;
    return l;
}

// A well-mixed 32-bit hash of a strip and a cell: the same tuft each frame without storing it.
uint32_t Hash(uint32_t a, uint32_t b, uint32_t c) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// Takes eight bits of the hash as a value from 0 to 1, both ends included. A shift above 24 would
// leave fewer than eight bits and shrink the range.
float Unit(uint32_t h, int shift) { return static_cast<float>((h >> shift) & 0xFF) / 255.0f; }

} // namespace

void GrassField::Fields(FieldSet<GrassField>& f) {
    f("strips", &GrassField::strips)("across", &GrassField::across);
    f("spacing", &GrassField::spacing)("height", &GrassField::height);
}
void GrassField::OnEnable() { Fields_().Add(this, registryIndex_); }
void GrassField::OnDisable() { Fields_().Remove(registryIndex_); }
void GrassField::OnDestroy() { Fields_().Remove(registryIndex_); }
const std::vector<GrassField*>& GrassField::Enabled() { return Fields_().items(); }

// Clips the strip to a box round the camera, walks the cells in that box and drops tufts outside
// the circle. Changing the order of `strips` changes `k`, and with it the whole pattern.
void GrassField::StripTufts(size_t k, const Vector3& c, float distance, std::vector<Tuft>& out) const {
    const Vector4& st = strips[k];
    Vector2 a(st.x, st.y), b(st.z, st.w);
    Vector2 band = k < across.size() ? across[k] : Vector2(0, 4);
    if (band.y < band.x) std::swap(band.x, band.y);
    Vector2 ab = b - a;
    float len = glm::length(ab);
    // Written as a negation so that a NaN length is rejected along with a strip of no length,
    // before the division below.
    if (!(len > 1e-3f) || !std::isfinite(len)) return;
    // The lower limit keeps a zero or tiny spacing from dividing by zero or producing a huge
    // number of cells.
    const float step = std::max(spacing, 0.25f);
    Vector2 u = ab / len, n(-u.y, u.x);
    // The camera in the strip's own frame: along it, and to its left.
    Vector2 rel = Vector2(c.x, c.z) - a;
    float cu = glm::dot(rel, u), cv = glm::dot(rel, n);
    // The sphere of view cut at ground level: with distance 50 and the camera 30 above the ground,
    // the reach is 40.
    float reach2 = distance * distance - (c.y - height) * (c.y - height);
    if (reach2 <= 0) return;
    float reach = std::sqrt(reach2);
    float u0 = std::max(0.0f, cu - reach), u1 = std::min(len, cu + reach);
    float v0 = std::max(band.x, cv - reach), v1 = std::min(band.y, cv + reach);
    if (u0 > u1 || v0 > v1) return;
    // Cell numbers count from the strip's start, not from the camera, so a cell keeps its hash as
    // the camera moves. With step 1.1, u from 60 to 140 covers cells 54 to 127.
    int i0 = static_cast<int>(std::floor(u0 / step)), i1 = static_cast<int>(std::floor(u1 / step));
    int j0 = static_cast<int>(std::floor((v0 - band.x) / step)),
        j1 = static_cast<int>(std::floor((v1 - band.x) / step));
    for (int i = i0; i <= i1; ++i)
        for (int j = j0; j <= j1; ++j) {
            uint32_t h = Hash(static_cast<uint32_t>(k), static_cast<uint32_t>(i), static_cast<uint32_t>(j));
            // Some cells stay bare, so the grass grows in clumps rather than rows.
            if ((h & 0x7) == 0) continue;
            // The low three bits chose the bare cells, so the offsets take their bits from 3 and
            // 11 upwards.
            float pu = (static_cast<float>(i) + Unit(h, 3)) * step;
            float pv = band.x + (static_cast<float>(j) + Unit(h, 11)) * step;
            // The last cell may reach past the end of the strip or the edge of the band.
            if (pu > len || pv > band.y) continue;
            Vector2 p = a + u * pu + n * pv;
            float dx = p.x - c.x, dz = p.y - c.z;
            if (dx * dx + dz * dz > reach2) continue;
            // A full turn of yaw, and a scale from 0.7 to 1.3.
            out.push_back({Vector3(p.x, height, p.y), Unit(h, 19) * 6.2831853f, 0.7f + 0.6f * Unit(h, 24)});
        }
}

const Mesh& GrassField::TuftMesh() {
    // Never destroyed: it would outlive the renderer's resource lists at exit.
    static Mesh& t = *new Mesh();
    // The initialiser of a local static runs once, so the mesh is filled on the first call only.
    static const bool built = [] {
        t.name = "GrassTuft";
        // Nine blades leaning out from the middle, each a thin triangle seen from both sides.
        const int blades = 9;
        for (int i = 0; i < blades; ++i) {
            uint32_t h = Hash(977, static_cast<uint32_t>(i), 31);
            float ang = (static_cast<float>(i) + Unit(h, 0)) / blades * 6.2831853f;
            float r = 0.08f + 0.3f * Unit(h, 8);
            float tall = 0.35f + 0.35f * Unit(h, 16);
            float lean = 0.12f + 0.18f * Unit(h, 24);
            Vector3 root(std::cos(ang) * r, 0, std::sin(ang) * r);
            Vector3 side(-std::sin(ang) * 0.045f, 0, std::cos(ang) * 0.045f);
            Vector3 tip = root + Vector3(std::cos(ang) * lean, tall, std::sin(ang) * lean);
            uint32_t base = static_cast<uint32_t>(t.vertices.size());
            t.vertices.insert(t.vertices.end(), {root - side, root + side, tip});
            // Lit as the ground is, from above: blades edge-on to the sun do not go black.
            t.normals.insert(t.normals.end(), {Vector3(0, 1, 0), Vector3(0, 1, 0), Vector3(0, 1, 0)});
            t.uv.insert(t.uv.end(), {Vector2(0.5f, 0.02f), Vector2(0.5f, 0.02f), Vector2(0.5f, 0.98f)});
            // The same triangle in both windings, so back-face culling does not hide it from
            // behind.
            t.indices.insert(t.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 1});
        }
        t.RecalculateBounds();
        return true;
    }();
    (void)built;
    return t;
}

const Material& GrassField::TuftMaterial() {
    // Never destroyed, like the mesh.
    static const Material& mat = *[] {
        auto* gp = new Material(Shader::Find("Mobile/Diffuse"));
        Material& g = *gp;
        g.name = "GrassTuft";
        auto tex = std::make_shared<Texture>(1, 16);
        // Runs from dark at row 0 to light at row 15. The mesh's v of 0.02 at the root and 0.98 at
        // the tip picks the two ends.
        for (int y = 0; y < 16; ++y) {
            float t = static_cast<float>(y) / 15.0f;
            tex->SetPixel(0, y, Color(0.16f + 0.42f * t, 0.30f + 0.40f * t, 0.08f + 0.10f * t, 1));
        }
        tex->filterMode = FilterMode::Bilinear;
        tex->wrapMode = WrapMode::Clamp;
        tex->Apply();
        g.SetMainTexture(tex);
        g.SetColor(Color::White());
        return gp;
    }();
    return mat;
}

} // namespace platform
