/*
 * Turns one intensity value into a looping sound and a sheet of streaks that follows the main
 * camera. Update sets the source's volume and starts or stops it; LateUpdate builds the streak
 * object on first need, then moves and tints it. Both read EffectiveIntensity and treat 0.001 or
 * less as dry. The mesh is fixed once built, so the motion comes from the object's position alone,
 * and later changes to the ring, the count or the streak size don't reach it.
 */
#include "platform/rain/Rain.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/content/Fields.h"
#include <cmath>
#include <memory>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shader.h"

namespace platform {

void Rain::Fields(FieldSet<Rain>& f) {
    f("RainIntensity", &Rain::RainIntensity)("maxVolume", &Rain::maxVolume)("sound", &Rain::sound);
    f("drawStreaks", &Rain::drawStreaks)("streakCount", &Rain::streakCount)("innerRadius", &Rain::innerRadius);
    f("outerRadius", &Rain::outerRadius)("height", &Rain::height)("fallSpeed", &Rain::fallSpeed);
    f("streakLength", &Rain::streakLength)("streakWidth", &Rain::streakWidth)("maxOpacity", &Rain::maxOpacity);
}

namespace {
// The streaks' own little generator: the layout is the same every run and draws nothing
// from the game's random source.
struct Lcg {
    // A fixed seed, and BuildStreaks makes a new Lcg per build, so equal settings give equal
    // streaks.
    uint32_t s = 0x2545F491u;
    float Next() {
        s = s * 1664525u + 1013904223u;
        // The top 24 bits over 2^24: a float holds each such value exactly, so the result stays in
        // 0 up to but not including 1.
        return static_cast<float>(s >> 8) / 16777216.0f;
    }
};
} // namespace

void Rain::BuildStreaks() {
    const bool usable = std::isfinite(innerRadius) && std::isfinite(outerRadius) && std::isfinite(height) &&
                        std::isfinite(streakLength) && std::isfinite(streakWidth) && height > 0 &&
                        outerRadius > innerRadius && innerRadius >= 0 && streakCount > 0 && streakCount <= 20000;
    if (!usable) {
        Log::Warning("Rain on ", gameObject().name(), ": the streak settings are not usable; no streaks are drawn");
        // LateUpdate tests this flag before it tries to build, so the warning comes once and not
        // every frame.
        drawStreaks = false;
        return;
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "RainStreaks";
    // With the default 1800 streaks: 7200 quads, 28800 vertices and 43200 indices.
    const size_t quads = static_cast<size_t>(streakCount) * 2 * 2; // two crossed quads, two layers
    mesh->vertices.reserve(quads * 4);
    mesh->normals.reserve(quads * 4);
    mesh->uv.reserve(quads * 4);
    mesh->indices.reserve(quads * 6);
    Lcg rnd;
    const float w = streakWidth * 0.5f;
    for (int i = 0; i < streakCount; ++i) {
        // Even over the ring's area, not crowded at its inner edge.
        const float r2lo = innerRadius * innerRadius, r2hi = outerRadius * outerRadius;
        // Area grows with the square of the radius, so the square is what is drawn evenly. With
        // radii 2.6 and 22, a draw of 0.5 gives sqrt(245.4), about 15.7 m, not the midpoint 12.3.
        const float r = std::sqrt(r2lo + (r2hi - r2lo) * rnd.Next());
        const float a = rnd.Next() * 6.2831853f;
        const float x = r * std::cos(a), z = r * std::sin(a), y = rnd.Next() * height;
        const float turn = rnd.Next() * 3.1415926f;
        // Two horizontal half-widths at right angles, so a streak has some width from whichever
        // side it is seen.
        const Vector3 across[2] = {{std::cos(turn) * w, 0, std::sin(turn) * w}, {-std::sin(turn) * w, 0, std::cos(turn) * w}};
        for (int layer = 0; layer < 2; ++layer) {
            // Both layers reuse the same x, y, z and turn; the wrap in LateUpdate stays unseen
            // only while they are exact copies.
            const Vector3 base{x, y + layer * height, z};
            const Vector3 top = base + Vector3{0, streakLength, 0};
            for (const Vector3& d : across) {
                // Taken before the four corners go in, so the indices below point at this quad's
                // own vertices.
                const uint32_t v0 = static_cast<uint32_t>(mesh->vertices.size());
                for (const Vector3& p : {base - d, base + d, top + d, top - d}) mesh->vertices.push_back(p);
                const Vector3 n = glm::normalize(glm::cross(d, Vector3{0, 1, 0}));
                for (int k = 0; k < 4; ++k) mesh->normals.push_back(n);
                for (const Vector2& t : {Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}, Vector2{0, 1}}) mesh->uv.push_back(t);
                for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) mesh->indices.push_back(v0 + k);
            }
        }
    }
    mesh->RecalculateBounds();
    mesh->MarkChanged();

    streaks_ = SceneObject::Create("Streaks", &transform());
    streaks_->AddComponent<MeshFilter>()->mesh = mesh;
    auto* renderer = streaks_->AddComponent<MeshRenderer>();
    renderer->castShadows = false;
    renderer->receiveShadows = false;
    auto material = std::make_shared<Material>(Shader::Find("Unlit/Transparent"));
    material->name = "RainStreaks";
    material->renderQueue = 3000;
    material->SetColor(Color{0.78f, 0.82f, 0.88f, 0});
    // A pointer that owns nothing: once this method returns, the material lives on through the
    // reference given to the renderer.
    streakMaterial_ = material.get();
    renderer->SetSharedMaterial(material);
}

void Rain::LateUpdate() {
    const float v = EffectiveIntensity();
    if (!drawStreaks || v <= 0.001f) {
        if (streaks_ && streaks_->activeSelf()) streaks_->SetActive(false);
        return;
    }
    if (!streaks_) BuildStreaks();
    // Still null when BuildStreaks refused the settings.
    if (!streaks_) return;
    Camera* cam = Camera::main();
    if (!cam) return;
    if (!streaks_->activeSelf()) streaks_->SetActive(true);
    // At 12 m/s and 60 frames a second this adds 0.2 m a frame; 13.9 then wraps to 0.1 with a
    // height of 14. `height` is above zero here, as the build checked, and must stay the value the
    // mesh was built with or the wrap shows as a jump.
    fallen_ = std::fmod(fallen_ + Time::deltaTime() * (std::isfinite(fallSpeed) ? fallSpeed : 0.0f), height);
    const Vector3 eye = cam->transform().position();
    // The layers span two heights, so with 14 m they reach from 7 below the eye to 21 above,
    // sliding to 21 below and 7 above: the 7 m either way stay filled. The rotation is fixed, so
    // the streaks stay upright when the camera tilts.
    streaks_->transform().SetPositionAndRotation(
        eye - Vector3{0, 0.5f * height + static_cast<float>(fallen_), 0}, Quaternion{1, 0, 0, 0});
    // Unlit, so dimmed with the scene's ambient light: white streaks would glow at night.
    const Color& amb = RenderSettings::ambientSkyColor;
    // Grey ambient of 0.2 gives 0.15 + 0.32 = 0.47; the floor of 0.2 keeps the rain faintly
    // visible in the dark.
    const float lit = Clamp(0.15f + 1.6f * (0.3f * amb.r + 0.59f * amb.g + 0.11f * amb.b), 0.2f, 1.0f);
    streakMaterial_->SetColor(Color{0.78f * lit, 0.82f * lit, 0.88f * lit, v * Clamp01(maxOpacity)});
}

void Rain::Awake() {
    if (!sound) sound = gameObject().GetComponent<AudioSource>();
}

// Brings the sound in step at once instead of at the next Update.
void Rain::OnEnable() { Update(); }

void Rain::OnDisable() {
    if (streaks_ && streaks_->activeSelf()) streaks_->SetActive(false);
    if (sound && sound->isPlaying()) sound->Stop();
}

void Rain::Update() {
    if (!sound) return;
    const float v = EffectiveIntensity();
    sound->volume = v * maxVolume;
    // Play is called only on a silent source, so a loop under way isn't restarted each frame.
    if (v > 0.001f && !sound->isPlaying() && sound->clip) {
        sound->loop = true;
        sound->Play();
    } else if (v <= 0.001f && sound->isPlaying()) {
        sound->Stop();
    }
}

void RegisterRainComponents() { RegisterComponent<Rain>("Rain"); }

} // namespace platform
