/*
 * Throws short-lived particles and draws them all as one mesh on a hidden child object. Awake
 * reserves the storage and makes the child; Play only sets the emission state, and LateUpdate does
 * the work: Simulate emits, ages and moves, then BuildMesh rewrites the geometry. Particle
 * positions are in this object's space, so live particles move with it. The child is shown once
 * there is something to draw and hidden when the list is empty and emission has ended.
 */
#include "platform/anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/content/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"

namespace platform {

namespace {
constexpr float kDegToRad = 0.01745329252f;
}

void ParticleSystem::Fields(FieldSet<ParticleSystem>& f) {
    f("rate", &ParticleSystem::rate)("duration", &ParticleSystem::duration)("loop", &ParticleSystem::loop)(
        "playOnAwake", &ParticleSystem::playOnAwake)("lifetime", &ParticleSystem::lifetime)("speed", &ParticleSystem::speed)(
        "spread", &ParticleSystem::spread)("size", &ParticleSystem::size)("drag", &ParticleSystem::drag)(
        "gravity", &ParticleSystem::gravity)("color", &ParticleSystem::color)("maxParticles", &ParticleSystem::maxParticles);
    f.Method("Play", &ParticleSystem::Play);
    f.Method("Stop", &ParticleSystem::Stop);
}

// Each Play asks this, but only the first failure is logged. Settings changed while the system
// runs are not checked again until the next Play.
bool ParticleSystem::Usable() {
    const bool ok = std::isfinite(rate) && rate >= 0 && std::isfinite(duration) && duration >= 0 && std::isfinite(lifetime) &&
                    lifetime > 0 && std::isfinite(speed) && std::isfinite(spread) && std::isfinite(size) && size > 0 &&
                    std::isfinite(drag) && drag >= 0 && IsFinite(gravity) && maxParticles > 0 && maxParticles <= 10000;
    if (!ok && !reported_) {
        reported_ = true;
        Log::Warning("ParticleSystem on '", transform().Path(), "': its settings are not usable; it stays still");
    }
    return ok;
}

void ParticleSystem::Awake() {
    // Mixing in the object's address gives systems different sequences, so two side by side do not
    // throw identical sparks.
    seed_ ^= static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this) >> 4);
    // The settings have not been checked yet, and a negative count cast to size_t would ask for a
    // huge reserve.
    const size_t cap = static_cast<size_t>(std::clamp(maxParticles, 1, 10000));
    particles_.reserve(cap);
    mesh_ = std::make_shared<Mesh>();
    mesh_->name = "Particles";
    // Two cards of four corners make 8 vertices a particle, and two triangles a card make 12
    // indices: 256 particles need 2048 and 3072.
    mesh_->vertices.reserve(cap * 8);
    mesh_->normals.reserve(cap * 8);
    mesh_->uv.reserve(cap * 8);
    mesh_->indices.reserve(cap * 12);
    cards_ = SceneObject::Create("Particles", &transform());
    cards_->SetLayer(gameObject().layer());
    cards_->AddComponent<MeshFilter>()->mesh = mesh_;
    auto* r = cards_->AddComponent<MeshRenderer>();
    r->castShadows = false;
    r->receiveShadows = false;
    material_ = std::make_shared<Material>(Shader::Find("Unlit/Transparent"));
    material_->name = "Particles";
    material_->renderQueue = 3000;
    material_->SetColor(color);
    r->SetSharedMaterial(material_);
    cards_->SetActive(false);
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() { Clear(); }

// Playing again restarts the duration and leaves the live particles to finish.
void ParticleSystem::Play() {
    if (!Usable()) return;
    emitting_ = true;
    elapsed_ = 0;
    emitted_ = 0;
}

void ParticleSystem::Stop() { emitting_ = false; }

void ParticleSystem::Clear() {
    emitting_ = false;
    particles_.clear();
    if (cards_ && cards_->activeSelf()) cards_->SetActive(false);
}

void ParticleSystem::Emit() {
    // The capacity is a second limit: raising maxParticles after Awake does not make the list
    // grow. A particle refused here is lost, not owed for later.
    if (static_cast<int>(particles_.size()) >= std::min(maxParticles, static_cast<int>(particles_.capacity()))) return;
    auto next = [&] {
        seed_ = seed_ * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly, so the result is at
        // least 0 and below 1.
        return static_cast<float>(seed_ >> 8) / 16777216.0f;
    };
    // A direction within the cone round the local up, in the parent's space of the cards
    // (the cards are a child of this object, so local up is up).
    const float a = next() * 6.2831853f;
    // The square root spreads directions about evenly over the cone's cross-section; a plain draw
    // would crowd the middle. With spread 25, a draw of 0.25 gives 12.5 degrees.
    const float off = spread * kDegToRad * std::sqrt(next());
    const Vector3 dir(std::sin(off) * std::cos(a), std::cos(off), std::sin(off) * std::sin(a));
    // Between 0.75 and 1.25 of the set speed, so 3 gives 2.25 to 3.75; the life below varies from
    // 0.7 to 1.3 of its setting.
    const float s = speed * (0.75f + 0.5f * next());
    particles_.push_back({Vector3(0), dir * s, 0, lifetime * (0.7f + 0.6f * next())});
}

void ParticleSystem::Simulate(float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    if (emitting_) {
        elapsed_ += dt;
        // At 60 a second a step of 0.025 s owes 1.5 particles: one is thrown now and the half is
        // carried, so the rate holds at any frame rate.
        emitted_ += rate * dt;
        while (emitted_ >= 1) {
            emitted_ -= 1;
            Emit();
        }
        // Tested after emitting, so the step that reaches the duration still throws its full
        // share.
        if (!loop && elapsed_ >= duration) emitting_ = false;
    }
    // Held at zero because a long step with strong drag would otherwise give a negative factor and
    // throw the particles backwards.
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    // Gravity is the world's; the cards live in this object's frame.
    const Vector3 g = glm::inverse(transform().rotation()) * gravity;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.life) {
            // The last particle fills the gap, which avoids shifting the list. The index stays
            // put, as the one moved in has not been aged yet.
            particles_[i] = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.v = p.v * keep + g * dt;
        p.p += p.v * dt;
        ++i;
    }
}

void ParticleSystem::LateUpdate() {
    // When the last particle dies during a step, BuildMesh still runs and empties the mesh; the
    // child is switched off here on the next frame.
    if (particles_.empty() && !emitting_) {
        if (cards_ && cards_->activeSelf()) cards_->SetActive(false);
        return;
    }
    Simulate(Time::deltaTime());
    BuildMesh();
}

// Each particle two crossed cards, shrinking to nothing over its life.
void ParticleSystem::BuildMesh() {
    if (!mesh_ || !cards_) return;
    mesh_->vertices.clear();
    mesh_->normals.clear();
    mesh_->uv.clear();
    mesh_->indices.clear();
    for (const Particle& p : particles_) {
        // Half the card's side: size 0.2 at half its life gives 0.05, a card 0.1 across.
        const float h = 0.5f * size * (1.0f - p.age / p.life);
        const Vector3 across[2] = {{h, 0, 0}, {0, 0, h}};
        for (const Vector3& d : across) {
            const uint32_t v0 = static_cast<uint32_t>(mesh_->vertices.size());
            const Vector3 up(0, h, 0);
            mesh_->vertices.push_back(p.p - d - up);
            mesh_->vertices.push_back(p.p + d - up);
            mesh_->vertices.push_back(p.p + d + up);
            mesh_->vertices.push_back(p.p - d + up);
            // The card that is wide along x faces z, and the other faces x.
            const Vector3 n = d.x != 0 ? Vector3(0, 0, 1) : Vector3(1, 0, 0);
            for (int k = 0; k < 4; ++k) mesh_->normals.push_back(n);
            mesh_->uv.push_back({0, 0});
            mesh_->uv.push_back({1, 0});
            mesh_->uv.push_back({1, 1});
            mesh_->uv.push_back({0, 1});
            for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) mesh_->indices.push_back(v0 + k);
        }
    }
    mesh_->RecalculateBounds();
    mesh_->MarkChanged();
    // Set at each rebuild, so a change of `color` shows while the system runs.
    if (material_) material_->SetColor(color);
    if (!cards_->activeSelf()) cards_->SetActive(!particles_.empty());
}

} // namespace platform
