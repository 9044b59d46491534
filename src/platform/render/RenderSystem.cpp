/*
 * Turns the scene into draw lists and runs each frame on the backend. Render sorts the cameras and
 * takes them through RenderCamera to DrawCamera, which has BuildView fill a ViewDesc and a
 * DrawList and hands both over; effects and UI follow. BuildView places the view, picks lights,
 * culls renderers into items, sorts them, merges neighbours into instanced batches and, if wanted,
 * adds the shadow map. The working lists are reused from view to view, so views must be built one
 * at a time. Counts gather in pending_ and become last_ when Render ends.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <array>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/ColorGrade.h"
#include "platform/render/GrassField.h"
#include "platform/render/Light.h"
#include "platform/render/PostEffects.h"
#include "platform/render/Projector.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiBatcher.h"
#include "platform/ui/Canvas.h"

namespace platform {

namespace {

RenderSystem* g_current = nullptr;

// A point p is on the inner side when dot(n, p) + d >= 0; n has unit length, so that sum is a
// distance.
struct Plane {
    Vector3 n;
    float d;
};

// The six planes of a clip-space frustum, facing inwards.
std::array<Plane, 6> FrustumPlanes(const Matrix4& vp) {
    // glm stores columns, so row i of the matrix is gathered across the four of them. A point is
    // inside when -w <= x <= w, and likewise for y and z, so each plane is the w row plus or minus
    // another row.
    auto row = [&](int i) { return Vector4(vp[0][i], vp[1][i], vp[2][i], vp[3][i]); };
    Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    Vector4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    std::array<Plane, 6> out;
    for (int i = 0; i < 6; ++i) {
        Vector3 n(raw[i]);
        float len = glm::length(n);
        // A degenerate matrix can give a plane without a normal; dividing by 1 then avoids NaNs.
        if (len < 1e-12f) len = 1;
        out[i] = {n / len, raw[i].w / len};
    }
    return out;
}

bool BoxInFrustum(const std::array<Plane, 6>& planes, const Bounds& b) {
    for (const Plane& p : planes) {
        // The box's reach along the plane's normal. The box is rejected only when it lies wholly
        // behind one plane, so one near a corner of the frustum may pass although it cannot be
        // seen; the test never drops a visible box.
        float r = glm::dot(glm::abs(p.n), b.extents);
        if (glm::dot(p.n, b.center) + p.d + r < 0) return false;
    }
    return true;
}

float DistanceToBox(const Vector3& p, const Bounds& b) {
    // Distance to the nearest point of the box, 0 inside it. A point 10 away from the centre along
    // x, with an extent of 4 there, gives 6.
    Vector3 d = glm::max(glm::abs(p - b.center) - b.extents, Vector3(0));
    return glm::length(d);
}

// Cube faces in the order +X, -X, +Y, -Y, +Z, -Z, with the up vectors that give each
// face the orientation cube-map sampling expects.
const Vector3 kFaceDir[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
const Vector3 kFaceUp[6] = {{0, -1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}, {0, -1, 0}, {0, -1, 0}};

// One sub-mesh to draw. The pointers are borrowed from the scene and hold only while the view is
// being built.
struct Item {
    const Mesh* mesh;
    uint32_t subMesh;
    const Material* material;
    const Shader* shader;
    Matrix4 matrix;
    float distance;
    bool receiveShadows;
    uint32_t order = 0; // when it was found: ties keep this order
};

struct Candidate {
    LightData light;
    float distance;
};

const Material& DefaultMaterial() {
    // Built on the first call, not at start-up, so that Shader::Find is not called during static
    // initialisation.
    static const Material m = [] {
        Material d(Shader::Find("Standard"));
        d.name = "Default-Material";
        d.SetColor(Color(0.8f, 0.8f, 0.8f, 1));
        return d;
    }();
    return m;
}

LightData SpotFrom(const Vector3& pos, const Vector3& dir, const Color& c, float range, float angle) {
    LightData l;
    l.kind = LightData::Kind::Spot;
    l.position = pos;
    l.direction = Normalized(dir);
    l.color = c;
    l.range = std::max(range, 0.01f);
    // `angle` is the full cone in degrees. An angle of 60 gives a half angle of 30, so cosOuter is
    // about 0.866, and the fall-off starts at 22.5 degrees with cosInner about 0.924. The clamp
    // keeps the half angle below 90, where the cosine would reach 0.
    float half = Clamp(angle, 1.0f, 179.0f) * 0.5f * kDeg2Rad;
    l.cosOuter = std::cos(half);
    l.cosInner = std::cos(half * 0.75f);
    return l;
}

const Light* FindSun() {
    // A sun set by the scene wins only while it is enabled and directional; otherwise the search
    // below decides.
    if (Light* s = RenderSettings::sun.get())
        if (s->isActiveAndEnabled() && s->type == LightType::Directional) return s;
    const Light* best = nullptr;
    // Starting below zero lets even a directional light of zero intensity be chosen. Between
    // equally bright lights the first in the list stays.
    float bestI = -1;
    for (const Light* l : Light::Enabled()) {
        if (l->type != LightType::Directional) continue;
        float i = l->intensity * (l->color.r + l->color.g + l->color.b);
        if (i > bestI) best = l, bestI = i;
    }
    return best;
}

Color Scaled(const Color& c, float k) { return Color(c.r * k, c.g * k, c.b * k, 1); }

// Clip planes as a view uses them: never zero, never crossed.
struct ClipRange {
    float nearPlane;
    float farPlane;
};

ClipRange ClipRangeOf(const Camera& cam) {
    // A near plane of 0 would make the perspective matrix degenerate. With near 5 and far 2 the
    // far plane becomes 5.01.
    float nearP = std::max(cam.nearClipPlane, 0.001f);
    float farP = std::max(cam.farClipPlane, nearP + 0.01f);
    return {nearP, farP};
}

// Where the view looks from and into, and what it clears to.
void PlaceView(const Camera& cam, const RenderTexture* target, int face, int maxShaderCost, const ClipRange& clip,
               ViewDesc& v) {
    Vector3 camPos = cam.transform().position();
    // A fresh snapshot; the spot list keeps its room.
    std::vector<LightData> keptSpots = std::move(v.spots);
    // The later steps only ever switch hasSun and shadows on, so this reset is what clears them
    // from the view before. PlaceView therefore has to run first.
    v = ViewDesc();
    v.spots = std::move(keptSpots);
    v.spots.clear();
    v.target = target;
    v.cubeFace = face;
    v.cameraPosition = camPos;
    v.maxShaderCost = maxShaderCost;
    if (face >= 0) {
        int size = target ? target->width() : 1;
        v.viewport[0] = v.viewport[1] = 0;
        v.viewport[2] = v.viewport[3] = size;
        v.view = glm::lookAt(camPos, camPos + kFaceDir[face], kFaceUp[face]);
        // Six square views of 90 degrees meet exactly at their edges and cover every direction.
        v.projection = glm::perspective(90.0f * kDeg2Rad, 1.0f, clip.nearPlane, clip.farPlane);
    } else {
        Vector4 px = cam.pixelRect();
        v.viewport[0] = static_cast<int>(px.x), v.viewport[1] = static_cast<int>(px.y);
        // At least one pixel each way, so a tiny or empty camera rectangle never yields a viewport
        // without size.
        v.viewport[2] = std::max(1, static_cast<int>(px.z)), v.viewport[3] = std::max(1, static_cast<int>(px.w));
        v.view = cam.worldToCameraMatrix();
        v.projection = cam.projectionMatrix();
    }
    // A positive determinant means the view matrix only rotates, as glm::lookAt does for the cube
    // faces; a mirroring matrix has a negative one and keeps the usual winding.
    v.frontFaceClockwise = glm::determinant(Matrix4(glm::mat3(v.view))) > 0;

    // Both clear switches start out true, so the first two cases only choose the colour. Depth
    // keeps the picture already drawn, and Nothing keeps its depth as well.
    switch (cam.clearFlags) {
    case CameraClearFlags::Skybox: v.background = RenderSettings::skyboxColor; break;
    case CameraClearFlags::SolidColor: v.background = cam.backgroundColor; break;
    case CameraClearFlags::Depth: v.clearColor = false; break;
    case CameraClearFlags::Nothing: v.clearColor = v.clearDepth = false; break;
    }
}

// A snapshot of the atmosphere: the camera's hooks may have changed it just now.
void SnapshotAtmosphere(ViewDesc& v) {
    // The intensity is folded in here, so whoever reads the view must not apply it again.
    v.ambient = Scaled(RenderSettings::ambientSkyColor, RenderSettings::ambientIntensity);
    v.ambientGround = RenderSettings::ambientMode == AmbientMode::Trilight
                          ? Scaled(RenderSettings::ambientGroundColor, RenderSettings::ambientIntensity)
                          : v.ambient;
    v.fog = RenderSettings::fog;
    v.fogMode = static_cast<int>(RenderSettings::fogMode);
    v.fogColor = RenderSettings::fogColor;
    v.fogDensity = RenderSettings::fogDensity;
    v.fogStart = RenderSettings::fogStartDistance;
    v.fogEnd = RenderSettings::fogEndDistance;
    v.reflectionIntensity = Clamp01(RenderSettings::reflectionIntensity);
    v.reflection = RenderSettings::customReflection.get();
    v.skyColor = RenderSettings::skyboxColor;
    v.nightLight = RenderSettings::nightLight;
}

// The sun, and the spot and point lights (projectors among them) nearest the camera, as
// many as the quality level lights per pixel. Returns the sun, or null.
const Light* GatherLights(int pixelLightCount, std::vector<Candidate>& spots, ViewDesc& v) {
    const Vector3 camPos = v.cameraPosition;
    const Light* sun = FindSun();
    if (sun) {
        v.hasSun = true;
        v.sun.kind = LightData::Kind::Directional;
        v.sun.direction = Normalized(sun->transform().forward());
        v.sun.color = Scaled(sun->color, sun->intensity);
    }
    // The sun is not part of this list and does not count against pixelLightCount.
    spots.clear();
    for (const Light* l : Light::Enabled()) {
        if (l->type == LightType::Directional || l->intensity <= 0) continue;
        LightData d = SpotFrom(l->transform().position(), l->transform().forward(), Scaled(l->color, l->intensity),
                               l->range, l->spotAngle);
        // No cosine is below -1, so with these limits every direction lies inside the cone.
        if (l->type == LightType::Point) d.kind = LightData::Kind::Point, d.cosOuter = -2, d.cosInner = -1;
        // Ranked by the distance to the edge of the light's reach, negative when the camera is
        // within it. A light 50 away with range 45 scores 5 and goes before one 10 away with range
        // 2, which scores 8.
        spots.push_back({d, Distance(camPos, d.position) - d.range});
    }
    for (const Projector* p : Projector::Enabled()) {
        Color c = Color::White();
        float k = 1.0f;
        if (p->material) c = p->material->color(), k = p->material->GetFloat("_Intensity", 1.0f);
        // The material's alpha dims the light too: alpha 0.5 with "_Intensity" 2 gives a factor of
        // 1. A projector that ends up black is skipped so that it does not use up one of the few
        // places.
        c = Scaled(c, k * c.a);
        if (c.r + c.g + c.b <= 0) continue;
        LightData d = SpotFrom(p->transform().position(), p->transform().forward(), c, p->farClipPlane, p->fieldOfView);
        spots.push_back({d, Distance(camPos, d.position) - d.range});
    }
    std::sort(spots.begin(), spots.end(), [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    for (size_t i = 0; i < spots.size() && static_cast<int>(i) < pixelLightCount; ++i) v.spots.push_back(spots[i].light);
    return sun;
}

// What the view sees, one item per sub-mesh, and the renderers that may throw shadows into it.
struct SeenItems {
    std::vector<Item> opaque, transparent;
    // The world bounds are kept with each renderer, so CollectCasters need not transform them
    // again.
    std::vector<std::pair<const Renderer*, Bounds>> casterCandidates;
};

// The items a renderer draws with the camera's replacement shader (if any) applied.
void AddRendererItems(const Renderer& r, const Mesh* mesh, const Matrix4& m, float centreDist, const Camera& cam,
                      SeenItems& seen) {
    const Shader* replacement = cam.replacementShader();
    const std::string& replaceTag = cam.replacementTag();
    size_t subs = mesh->subMeshCount();
    for (size_t s = 0; s < subs; ++s) {
        // A renderer without any materials gets the default one for every sub-mesh. Once it has a
        // list, an empty slot or a sub-mesh past its end is not drawn here.
        const Material* mat = s < r.sharedMaterials.size() ? r.sharedMaterials[s].get() : nullptr;
        if (!mat && r.sharedMaterials.empty()) mat = &DefaultMaterial();
        if (!mat) continue;
        const Shader* shader = mat->shader();
        if (replacement) {
            // With a tag, only materials whose shader carries it with the same value as the
            // replacement are drawn; the rest vanish from this view. Without a tag everything is
            // drawn with the replacement.
            if (!replaceTag.empty()) {
                std::string value = shader->Tag(replaceTag);
                if (value.empty() || replacement->Tag(replaceTag) != value) continue;
            }
            shader = replacement;
        }
        // Counts across both lists, so the number is unique within the view and settles ties in
        // SortTransparent.
        const auto order = static_cast<uint32_t>(seen.opaque.size() + seen.transparent.size());
        Item it{mesh, static_cast<uint32_t>(s), mat, shader, m, centreDist, r.receiveShadows, order};
        // The shader that really draws decides the list: an opaque replacement sends even blended
        // materials to the opaque one.
        bool blended = replacement ? replacement->transparent : mat->IsTransparent();
        (blended ? seen.transparent : seen.opaque).push_back(it);
    }
}

// Culls the enabled renderers by layer, draw distance and frustum.
void CollectVisible(const Camera& cam, const ViewDesc& v, float drawDistance, bool wantShadows, float shadowDistance,
                    SeenItems& seen, FrameStats& stats) {
    const Vector3 camPos = v.cameraPosition;
    auto planes = FrustumPlanes(v.projection * v.view);
    for (Renderer* r : Renderer::Enabled()) {
        const SceneObject& obj = r->gameObject();
        if (!cam.cullingMask.Contains(obj.layer())) continue;
        const Mesh* mesh = r->mesh();
        if (!mesh || mesh->indices.empty()) continue;
        const Matrix4& m = r->transform().localToWorldMatrix();
        Bounds b = mesh->bounds().Transformed(m);
        // Taken before the culling below, because an object outside the picture can still throw
        // its shadow into it.
        if (wantShadows && r->castShadows && DistanceToBox(camPos, b) < shadowDistance)
            seen.casterCandidates.push_back({r, b});
        float dist = DistanceToBox(camPos, b);
        // Culling measures to the nearest point of the box, so a large object stays while any part
        // is in range: with a limit of 60, a box centred 65 away and reaching 10 towards the
        // camera is kept. Sorting uses the distance to its centre instead.
        if (dist > drawDistance || !BoxInFrustum(planes, b)) {
            ++stats.culledObjects;
            continue;
        }
        ++stats.visibleObjects;
        AddRendererItems(*r, mesh, m, Distance(camPos, b.center), cam, seen);
    }
}

// Opaque items by render queue (the ground layers come after what stands and lies on them,
// so that the depth test hides most of them before they are shaded), then by program,
// material and mesh (so equal ones sit together), then front to back.
void SortOpaque(std::vector<Item>& opaque) {
    // The keys up to receiveShadows are those EmitBatches compares, so items that can share a draw
    // end up side by side. A field added to one has to be added to the other, or batches break
    // apart. Distance orders only the items within such a run.
    std::sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
        const int qa = a.material->EffectiveRenderQueue(), qb = b.material->EffectiveRenderQueue();
        if (qa != qb) return qa < qb;
        if (a.shader->program != b.shader->program) return a.shader->program < b.shader->program;
        // Ordering by id rather than by address keeps the order independent of where objects lie
        // in memory.
        if (a.material != b.material) return a.material->id() < b.material->id();
        if (a.mesh != b.mesh) return a.mesh->id() < b.mesh->id();
        if (a.subMesh != b.subMesh) return a.subMesh < b.subMesh;
        if (a.receiveShadows != b.receiveShadows) return a.receiveShadows;
        return a.distance < b.distance;
    });
}

// Blended items by render queue, then back to front; ties in the order found (a stable
// sort would take a buffer every frame).
void SortTransparent(std::vector<Item>& transparent) {
    std::sort(transparent.begin(), transparent.end(), [](const Item& a, const Item& b) {
        int qa = a.material->EffectiveRenderQueue(), qb = b.material->EffectiveRenderQueue();
        if (qa != qb) return qa < qb;
        // Blending needs the farther item first, so depth comes before batching here; equal items
        // merge only when they happen to be neighbours.
        if (a.distance != b.distance) return a.distance > b.distance;
        return a.order < b.order;
    });
}

// Batches: neighbouring items of equal program, material and mesh run as one instanced draw.
void EmitBatches(const std::vector<Item>& items, std::vector<DrawBatch>& out, std::vector<Matrix4>& matrices) {
    for (const Item& it : items) {
        DrawBatch* last = out.empty() ? nullptr : &out.back();
        // Comparing with the last batch is enough, since only neighbours may merge: a batch's
        // matrices must lie in one unbroken run. With 10 matrices already in the list, items A, A,
        // B give A first 10, count 2, and B first 12, count 1.
        if (last && last->mesh == it.mesh && last->subMesh == it.subMesh && last->material == it.material &&
            last->shader == it.shader && last->receiveShadows == it.receiveShadows) {
            ++last->instanceCount;
        } else {
            DrawBatch b;
            b.mesh = it.mesh;
            b.subMesh = it.subMesh;
            b.material = it.material;
            b.shader = it.shader;
            b.firstInstance = static_cast<uint32_t>(matrices.size());
            b.instanceCount = 1;
            b.receiveShadows = it.receiveShadows;
            out.push_back(b);
        }
        matrices.push_back(it.matrix);
    }
}

// The sun's shadow map, fitted round the near part of the view (up to `shadowDistance`).
void FitShadowMap(float shadowDistance, int shadowResolution, float shadowStrength, ViewDesc& v) {
    Matrix4 invVp = glm::inverse(v.projection * v.view);
    // Corners of the view slice from the near plane to the shadow distance.
    float zFar = shadowDistance;
    // Turns a distance ahead of the camera into clip depth, which is not linear: with near 0.1 and
    // far 100, a distance of 50 lands at about 0.998. View space looks along -z, hence the minus.
    auto ndcDepth = [&](float dist) {
        Vector4 c = v.projection * Vector4(0, 0, -dist, 1);
        return c.z / c.w;
    };
    float zn = -1.0f, zf = ndcDepth(zFar);
    Vector3 corners[8];
    int k = 0;
    for (float z : {zn, zf})
        for (float y : {-1.0f, 1.0f})
            for (float x : {-1.0f, 1.0f}) {
                Vector4 p = invVp * Vector4(x, y, z, 1);
                // The inverse projection yields homogeneous points; dividing by w brings them back
                // to world space.
                corners[k++] = Vector3(p) / p.w;
            }
    Vector3 centre{0};
    for (auto& c : corners) centre += c;
    centre /= 8.0f;
    // The box is built round a sphere through the farthest corner, whose size does not change when
    // the camera turns. Rounding up absorbs small floating-point differences between frames.
    float radius = 0;
    for (auto& c : corners) radius = std::max(radius, Distance(c, centre));
    radius = std::ceil(radius);
    Vector3 dir = v.sun.direction;
    // lookAt needs an up vector that is not parallel to the direction; with the sun almost
    // overhead, y would be, so z takes its place.
    Vector3 up = std::abs(dir.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    // Casters behind the slice (a tall building between it and the sun) still throw shadows.
    float back = radius + 200.0f;
    Matrix4 lightView = glm::lookAt(centre - dir * back, centre, up);
    // Moving the box in whole shadow-map texels keeps shadow edges from crawling.
    float texel = 2.0f * radius / std::max(64, shadowResolution);
    Vector4 lc = lightView * Vector4(centre, 1);
    Vector3 snap(std::floor(lc.x / texel) * texel - lc.x, std::floor(lc.y / texel) * texel - lc.y, 0);
    lightView = glm::translate(Matrix4(1), snap) * lightView;
    // The eye sits `back` before the centre: with a radius of 50 that is 250, the sphere spans 200
    // to 300, and the far plane at 300 just encloses it. The space in front of it is left for the
    // casters.
    Matrix4 lightProj = glm::ortho(-radius, radius, -radius, radius, 0.1f, back + radius);
    v.shadowMatrix = lightProj * lightView;
    v.shadows = true;
    v.shadowResolution = shadowResolution;
    v.shadowStrength = Clamp01(shadowStrength);
}

// The casters inside the shadow map's box, batched by mesh.
void CollectCasters(const std::vector<std::pair<const Renderer*, Bounds>>& candidates, const Matrix4& shadowMatrix,
                    std::vector<Item>& casters, DrawList& list, FrameStats& stats) {
    casters.clear();
    auto lightPlanes = FrustumPlanes(shadowMatrix);
    for (auto& [r, b] : candidates) {
        if (!BoxInFrustum(lightPlanes, b)) continue;
        // Never null here: CollectVisible takes only renderers with a mesh as candidates.
        const Mesh* mesh = r->mesh();
        for (size_t s = 0; s < mesh->subMeshCount(); ++s) {
            const Material* mat = s < r->sharedMaterials.size() ? r->sharedMaterials[s].get() : &DefaultMaterial();
            if (!mat || mat->IsTransparent()) continue;
            // Material and shader stay empty, so sub-meshes that differ only in material share one
            // shadow batch. Blended ones were skipped above and throw no shadow.
            casters.push_back({mesh, static_cast<uint32_t>(s), nullptr, nullptr, r->transform().localToWorldMatrix(),
                               0, false, 0});
        }
        ++stats.shadowCasters;
    }
    // Puts equal sub-meshes side by side for the merging loop below; distance plays no part.
    std::sort(casters.begin(), casters.end(), [](const Item& a, const Item& b) {
        if (a.mesh != b.mesh) return a.mesh->id() < b.mesh->id();
        return a.subMesh < b.subMesh;
    });
    for (const Item& it : casters) {
        DrawBatch* last = list.casters.empty() ? nullptr : &list.casters.back();
        if (last && last->mesh == it.mesh && last->subMesh == it.subMesh) {
            ++last->instanceCount;
        } else {
            DrawBatch b;
            b.mesh = it.mesh;
            b.subMesh = it.subMesh;
            // Counts into casterMatrices, not into the matrices of the visible items.
            b.firstInstance = static_cast<uint32_t>(list.casterMatrices.size());
            b.instanceCount = 1;
            list.casters.push_back(b);
        }
        list.casterMatrices.push_back(it.matrix);
    }
}

// Grass near the camera: one instanced batch of tufts over every enabled field it sees.
void AddGrass(const Camera& cam, const ViewDesc& v, float distance, DrawList& list, FrameStats& stats) {
    const auto& fields = GrassField::Enabled();
    if (fields.empty()) return;
    auto planes = FrustumPlanes(v.projection * v.view);
    // Tests a sphere of radius r; Scatter is given it to use on the grass it places.
    auto visible = [&](const Vector3& p, float r) {
        for (const Plane& pl : planes)
            if (glm::dot(pl.n, p) + pl.d + r < 0) return false;
        return true;
    };
    DrawBatch b;
    b.mesh = &GrassField::TuftMesh();
    b.material = &GrassField::TuftMaterial();
    b.shader = b.material->shader();
    // Noted before Scatter appends anything. The fields add their matrices one after another, so a
    // single batch covers them all, provided Scatter returns exactly the number it added.
    b.firstInstance = static_cast<uint32_t>(list.matrices.size());
    b.receiveShadows = false;
    size_t n = 0;
    for (const GrassField* f : fields)
        if (cam.cullingMask.Contains(f->gameObject().layer()))
            n += f->Scatter(v.cameraPosition, distance, visible, list.matrices);
    // Leaves before a batch with no instances gets into the list.
    if (n == 0) return;
    b.instanceCount = static_cast<uint32_t>(n);
    list.opaque.push_back(b);
    stats.visibleObjects += static_cast<int>(n);
}

} // namespace

// The lists a view is built in, kept from frame to frame.
struct RenderSystem::ViewWork {
    std::vector<Candidate> spots;
    SeenItems seen;
    std::vector<Item> casters;
};

// Systems nest: the newest one is current, and when it goes the one before it takes over again.
RenderSystem::RenderSystem(std::shared_ptr<RenderBackend> backend)
    : backend_(std::move(backend)), ui_(std::make_unique<UiBatcher>()), work_(std::make_unique<ViewWork>()),
      previous_(g_current) {
    g_current = this;
    // Canvases scale to the size frames are rendered at.
    if (!Canvas::screenSizeProvider) Canvas::screenSizeProvider = [] { return Vector2(Screen::width(), Screen::height()); };
}

RenderSystem::~RenderSystem() {
    if (g_current == this) g_current = previous_;
}

RenderSystem* RenderSystem::Current() { return g_current; }

// Keeps the fog, sky or sun of one scene from carrying over into the next.
void RenderSystem::OnSceneUnloading(Scene&) { RenderSettings::Reset(); }

void RenderSystem::BuildView(const Camera& cam, const RenderTexture* target, int face, ViewDesc& v, DrawList& list,
                             FrameStats& stats) const {
    list.Clear();
    const QualityLevel& q = QualitySettings::current();
    const ClipRange clip = ClipRangeOf(cam);
    PlaceView(cam, target, face, q.maxShaderCost, clip, v);
    SnapshotAtmosphere(v);
    const Light* sun = GatherLights(q.pixelLightCount, work_->spots, v);

    // Cube faces go without shadows. Any condition that fails here also spares CollectVisible the
    // search for casters.
    const bool wantShadows = allowShadows && q.shadows && sun && sun->shadows != LightShadows::None && face < 0;
    // The slice that the shadow map covers must not reach past what the camera sees.
    const float shadowDistance = std::min(q.shadowDistance, clip.farPlane);
    SeenItems& seen = work_->seen;
    seen.opaque.clear(), seen.transparent.clear(), seen.casterCandidates.clear();
    // The quality level's share is kept between 5 and 100 % of the far plane: 0.6 with a far plane
    // of 1000 draws up to 600.
    CollectVisible(cam, v, clip.farPlane * Clamp(q.drawDistance, 0.05f, 1.0f), wantShadows, shadowDistance, seen, stats);

    SortOpaque(seen.opaque);
    SortTransparent(seen.transparent);
    EmitBatches(seen.opaque, list.opaque, list.matrices);
    // Grass after the rest of the opaque world: what stands in front of it hides it before shading.
    if (face < 0 && !cam.replacementShader() && PostEffects::grass() && q.grassDistance > 0)
        AddGrass(cam, v, std::min(q.grassDistance, clip.farPlane), list, stats);
    EmitBatches(seen.transparent, list.transparent, list.matrices);

    if (wantShadows && !seen.casterCandidates.empty()) {
        // The fit comes first because CollectCasters culls against the matrix it makes. With no
        // candidates the view's shadows stay off.
        FitShadowMap(shadowDistance, q.shadowResolution, sun->shadowStrength, v);
        CollectCasters(seen.casterCandidates, v.shadowMatrix, work_->casters, list, stats);
    }
    ++stats.views;
}

void RenderSystem::DrawCamera(Camera& camera, const RenderTexture* target, int face) {
    if (!backend_) return;
    // view_ and scratch_ are overwritten by the next view, so the backend has to be done with them
    // when DrawView returns.
    BuildView(camera, target, face, view_, scratch_, pending_);
    backend_->DrawView(view_, scratch_);
}

void RenderSystem::RenderCamera(Camera& camera) {
    // The hooks run before the settings are read, so what they change counts for this very view.
    // They also run without a backend, which keeps game code behaving the same in headless runs.
    camera.SendPreRender();
    if (backend_) {
        DrawCamera(camera, camera.targetTexture.get(), -1);
        if (camera.targetTexture) ++camera.targetTexture->drawCount;
    }
    camera.SendPostRender();
}

bool RenderSystem::RenderCubemap(Camera& camera, RenderTexture& cube, int faceMask) {
    if (!cube.isCube()) {
        Log::Warning("RenderToCubemap: '", cube.name, "' is not a cube render texture");
        return false;
    }
    camera.SendPreRender();
    if (backend_)
        for (int f = 0; f < 6; ++f)
            if (faceMask & (1 << f)) DrawCamera(camera, &cube, f);
    if (backend_) ++cube.drawCount;
    camera.SendPostRender();
    // False in a headless run, although the hooks have been called.
    return backend_ != nullptr;
}

void RenderSystem::Render() {
    std::vector<Camera*>& cams = cameras_;
    // Works on a copy, since hooks may enable or disable cameras while the loop runs.
    cams.assign(Camera::allCameras().begin(), Camera::allCameras().end());
    // Serials are unique: the order is total without a stable sort's buffer.
    std::sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) {
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->gameObject().serial() < b->gameObject().serial();
    });
    // Settled before BeginFrame, which has to know whether DrawPost will follow. A hook that
    // switches an effect during the frame therefore changes only the next one.
    const PostDesc post = PostFor();
    const bool effects = post.bloom || post.grading || post.smoothEdges;
    if (backend_)
        backend_->BeginFrame(Screen::width(), Screen::height(), QualitySettings::current().antiAliasing, effects);
    // A camera's hook may switch another camera off: re-check before each one.
    for (Camera* c : cams) {
        auto& all = Camera::allCameras();
        // The pointer is only compared until it is found in the list, so a camera destroyed by a
        // hook is never touched.
        if (std::find(all.begin(), all.end(), c) == all.end()) continue;
        RenderCamera(*c);
    }
    if (backend_) {
        // Must come after the last camera and before the UI, which the effects leave alone.
        if (effects) backend_->DrawPost(post);
        if (drawUi) {
            UiDrawList& list = ui_->Build(Screen::width(), Screen::height());
            if (!list.commands.empty()) backend_->DrawUi(list, Screen::width(), Screen::height());
        }
        backend_->EndFrame();
        pending_.Add(backend_->TakeStats());
    }
    // pending_ also holds views drawn between two calls of Render, such as a cube map, so these
    // count towards the next frame.
    last_ = pending_;
    pending_ = FrameStats();
}

PostDesc RenderSystem::PostFor() {
    PostDesc p;
    p.bloom = PostEffects::bloom();
    p.grading = PostEffects::colorGrading();
    // The grade is fetched only while grading is on; the bloom values stay at the defaults of
    // PostDesc.
    if (p.grading) p.grade = ColorGrade::current();
    p.smoothEdges = QualitySettings::current().smoothEdges;
    return p;
}

bool RenderSystem::ReadPixels(const RenderTexture* source, int face, std::vector<uint8_t>& rgba, int& width,
                              int& height) {
    // Without a backend there is nothing to read: the result is false and the outputs stay as they
    // were.
    if (!backend_) return false;
    return backend_->ReadPixels(source, face, rgba, width, height);
}

} // namespace platform
