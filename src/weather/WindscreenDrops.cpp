/*
 * Simulates raindrops on one windscreen and paints them into its texture. Awake makes the texture
 * and FindParts looks up the blades, the rain and a Rigidbody above the glass; after that each
 * Step adds drops, ages and moves them, lets the blades wipe them, and redraws. The methods share
 * the drop list, kept in metres about the glass centre, and dirty_, which is set when drops are
 * added, moved or removed and asks for a redraw.
 */
#include "weather/WindscreenDrops.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "cockpit/WiperAnim.h"
#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/rain/Rain.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace game {

using namespace platform;

namespace {
constexpr float kPi = 3.14159265f;
// Texture size bounds: a few kilobytes, redrawn a few times a second.
constexpr int kMinPixels = 16;
constexpr int kMaxPixels = 512;
// Speed (m/s) from which the airflow pushes drops up the glass, and how fast at 25 m/s.
constexpr float kRunFrom = 8.0f;
constexpr float kRunAt25 = 0.35f;
// Frames between redraws while drops change.
constexpr int kDrawEvery = 3;

// Adds or takes whole turns until the angle lies within -pi..pi, so 350 degrees becomes -10. The
// angle must be finite: on an infinite one the loop would not end.
float Wrap(float a) {
    while (a > kPi) a -= 2 * kPi;
    while (a < -kPi) a += 2 * kPi;
    return a;
}
} // namespace

void WindscreenDrops::Fields(FieldSet<WindscreenDrops>& f) {
    f("pixelsPerMetre", &WindscreenDrops::pixelsPerMetre)("bladeLength", &WindscreenDrops::bladeLength)(
        "dropsPerSecond", &WindscreenDrops::dropsPerSecond)("maxDrops", &WindscreenDrops::maxDrops)(
        "dryingSeconds", &WindscreenDrops::dryingSeconds);
}

void WindscreenDrops::Awake() {
    if (auto* mf = gameObject().GetComponent<MeshFilter>(); mf && mf->mesh) {
        const Vector3 size = mf->mesh->bounds().size();
        if (size.x > 0 && size.y > 0 && std::isfinite(size.x) && std::isfinite(size.y)) glass_ = Vector2(size.x, size.y);
    }
    const float ppm = std::isfinite(pixelsPerMetre) && pixelsPerMetre > 0 ? pixelsPerMetre : 200.0f;
    const int w = std::clamp(static_cast<int>(glass_.x * ppm), kMinPixels, kMaxPixels);
    const int h = std::clamp(static_cast<int>(glass_.y * ppm), kMinPixels, kMaxPixels);
    texture_ = std::make_shared<Texture>(w, h);
    texture_->name = "WindscreenDrops";
    texture_->wrapMode = WrapMode::Clamp;
    texture_->filterMode = FilterMode::Bilinear;
    std::fill(texture_->pixels().begin(), texture_->pixels().end(), uint8_t{0});
    texture_->Apply();
    maxDrops = std::clamp(maxDrops, 0, 4096);
    drops_.reserve(static_cast<size_t>(maxDrops));
    // A drops material of this glass alone: the drops are this truck's.
    if (auto* mr = gameObject().GetComponent<MeshRenderer>())
        if (Material* m = mr->sharedMaterial()) m->SetMainTexture(texture_);
    // Mixes in this object's address so that two windscreens do not normally get the same drop
    // pattern.
    seed_ ^= static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this) >> 4);
}

void WindscreenDrops::Start() { FindParts(); }

void WindscreenDrops::FindParts() {
    findCountdown_ = 120;
    // Cleared first because RainNow calls this again, every 120 steps, until the rain is found.
    blades_.clear();
    if (Transform* parent = transform().parent())
        for (size_t i = 0; i < parent->childCount(); ++i) {
            Transform* c = parent->GetChild(i);
            if (c && c->gameObject().GetComponent<WiperAnim>()) blades_.push_back({c, 0, false});
        }
    if (!rain_)
        if (SceneObject* r = SceneObject::Find("Assets/Rain")) rain_ = r->GetComponent<Rain>();
    if (!body_) body_ = gameObject().GetComponentInParent<Rigidbody>();
}

float WindscreenDrops::RainNow() {
    if (--findCountdown_ <= 0 && !rain_) FindParts();
    Rain* r = rain_.get();
    return r ? r->EffectiveIntensity() : 0.0f;
}

void WindscreenDrops::AddDrop(const Vector2& at, float radius) {
    if (static_cast<int>(drops_.size()) >= maxDrops) {
        if (drops_.empty()) return;
        drops_.front() = drops_.back(); // the oldest-placed gives way
        drops_.pop_back();
    }
    drops_.push_back({at, radius, 0});
    dirty_ = true;
}

void WindscreenDrops::Update() { Step(Time::deltaTime()); }

void WindscreenDrops::Step(float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    const float rain = RainNow();
    // New drops, as many as the rain brings this frame.
    if (rain > 0 && dropsPerSecond > 0 && std::isfinite(dropsPerSecond)) {
        // The fraction carries over between frames: 30 drops a second at half rain and 60 frames a
        // second add 0.25 a frame, so one drop every fourth frame.
        spawnCarry_ += dropsPerSecond * rain * dt;
        while (spawnCarry_ >= 1) {
            spawnCarry_ -= 1;
            auto next = [&] {
                seed_ = seed_ * 1664525u + 1013904223u;
                return static_cast<float>(seed_ >> 8) / 16777216.0f;
            };
            const Vector2 at((next() - 0.5f) * glass_.x, (next() - 0.5f) * glass_.y);
            // Multiplying two draws favours small drops: radii run from 6 to 18 mm with a mean of
            // 9 mm.
            AddDrop(at, 0.006f + 0.012f * next() * next());
        }
    } else {
        spawnCarry_ = 0;
    }
    // Airflow pushes them up the glass at speed; left alone they dry.
    float run = 0;
    if (Rigidbody* b = body_.get()) {
        const float speed = Magnitude(b->velocity());
        // No push up to 8 m/s, then a linear rise: 16.5 m/s is halfway to 25 and gives 0.175 m/s.
        // A drop of 1 cm radius scales that by 1.1 below, so larger drops run faster.
        if (speed > kRunFrom && std::isfinite(speed)) run = kRunAt25 * std::min(1.0f, (speed - kRunFrom) / (25 - kRunFrom));
    }
    const float life = std::isfinite(dryingSeconds) && dryingSeconds > 0 ? dryingSeconds : 45.0f;
    const float top = glass_.y * 0.5f;
    for (size_t i = 0; i < drops_.size();) {
        Drop& d = drops_[i];
        d.age += dt;
        if (run > 0) d.p.y += run * dt * (0.5f + d.radius * 60), dirty_ = true;
        if (d.age > life || d.p.y - d.radius > top) {
            // The last drop fills the gap, and i stays put so that the drop moved in is checked
            // too.
            drops_[i] = drops_.back();
            drops_.pop_back();
            dirty_ = true;
            continue;
        }
        ++i;
    }
    for (Blade& b : blades_) Wipe(b);
    // After a draw the next one comes on the third step with changes pending; without changes the
    // texture is left alone.
    if (dirty_ && --drawCountdown_ <= 0) Draw();
}

// Clears the drops the blade crossed since the last frame: those within its reach whose
// direction from the pivot lies between its last angle and this one.
void WindscreenDrops::Wipe(Blade& b) {
    // A hidden blade forgets its angle; otherwise, on coming back, it would wipe the whole arc
    // between its old and new position.
    if (!b.t || !b.t->gameObject().activeInHierarchy()) {
        b.known = false;
        return;
    }
    const Vector3 up = b.t->localRotation() * Vec3::up;
    const float angle = std::atan2(up.y, up.x);
    if (!std::isfinite(angle)) return;
    // The first sighting has no earlier angle, so the sweep is empty and only drops under the
    // blade itself go.
    if (!b.known) {
        b.known = true;
        b.lastAngle = angle;
    }
    float from = b.lastAngle, span = Wrap(angle - b.lastAngle);
    b.lastAngle = angle;
    // Turns a backward stroke into a forward one: from 100 to 80 degrees becomes from 80 with a
    // span of 20.
    if (span < 0) from += span, span = -span;
    // Blade and glass have the same parent, so the difference places the pivot in the glass's
    // coordinates as long as the glass itself is not turned or scaled.
    const Vector3 pivot3 = b.t->localPosition() - transform().localPosition();
    const Vector2 pivot(pivot3.x, pivot3.y);
    const float reach = std::isfinite(bladeLength) && bladeLength > 0 ? bladeLength : 0.85f;
    for (size_t i = 0; i < drops_.size();) {
        const Vector2 d = drops_[i].p - pivot;
        const float r = std::sqrt(d.x * d.x + d.y * d.y);
        bool wiped = false;
        if (r <= reach + drops_[i].radius) {
            // The blade's width counts as a few degrees either side near the pivot.
            const float slack = r > 1e-4f ? std::min(0.5f, (drops_[i].radius + 0.02f) / r) : kPi;
            // With from at 80 degrees and span 20, a drop at 95 is 15 in and goes. One at 75 goes
            // only if slack covers 5 degrees; a 1 cm drop 0.5 m out has about 3.4, so it stays.
            const float off = Wrap(std::atan2(d.y, d.x) - from);
            wiped = off >= -slack && off <= span + slack;
        }
        if (wiped) {
            drops_[i] = drops_.back();
            drops_.pop_back();
            dirty_ = true;
        } else {
            ++i;
        }
    }
}

// Each drop a small lens: clear in the middle, bright at its rim, a glint at the top.
void WindscreenDrops::Draw() {
    dirty_ = false;
    drawCountdown_ = kDrawEvery;
    if (!texture_) return;
    const int w = texture_->width(), h = texture_->height();
    std::vector<uint8_t>& px = texture_->pixels();
    std::memset(px.data(), 0, px.size());
    const float sx = static_cast<float>(w) / glass_.x, sy = static_cast<float>(h) / glass_.y;
    for (const Drop& d : drops_) {
        const float cx = (d.p.x / glass_.x + 0.5f) * static_cast<float>(w);
        const float cy = (d.p.y / glass_.y + 0.5f) * static_cast<float>(h);
        const float rx = std::max(1.0f, d.radius * sx), ry = std::max(1.0f, d.radius * sy);
        // Full strength for the first third of the drying time, then a straight fade: with 45
        // seconds, 1 at 15, 0.5 at 30 and 0 at 45.
        const float fade = std::clamp(1.5f - 1.5f * d.age / std::max(1.0f, dryingSeconds), 0.0f, 1.0f);
        const int x0 = std::max(0, static_cast<int>(cx - rx)), x1 = std::min(w - 1, static_cast<int>(cx + rx));
        const int y0 = std::max(0, static_cast<int>(cy - ry)), y1 = std::min(h - 1, static_cast<int>(cy + ry));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float u = (static_cast<float>(x) + 0.5f - cx) / rx, v = (static_cast<float>(y) + 0.5f - cy) / ry;
                const float q = u * u + v * v;
                if (q > 1) continue;
                float a = 0.2f + 0.65f * q * q;
                if (v > 0.25f && u < -0.05f && q < 0.45f) a = 0.9f; // the glint
                // A soft edge, a pixel wide, so that small drops are round, not square.
                a *= std::min(1.0f, (1.0f - std::sqrt(q)) * std::min(rx, ry) + 0.35f);
                uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
                const uint8_t alpha = static_cast<uint8_t>(std::min(255.0f, a * fade * 255.0f));
                // Where drops overlap the stronger alpha stays, so the result does not depend on
                // the order they are drawn in.
                if (alpha <= p[3]) continue;
                p[0] = p[1] = 235, p[2] = 245, p[3] = alpha;
            }
    }
    texture_->Apply();
}

} // namespace game
