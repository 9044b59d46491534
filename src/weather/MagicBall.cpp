/*
 * Moves an object along a spiral around its rest position, with t_ as both flight clock and state:
 * negative means at rest. Launch sets it to 0, Update advances it and places the object through
 * OffsetAt. Awake must have stored the rest position before a launch.
 */
#include "weather/MagicBall.h"

#include <cmath>

#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace game {

using namespace platform;

void MagicBall::Fields(FieldSet<MagicBall>& f) {
    f("flightSeconds", &MagicBall::flightSeconds)("height", &MagicBall::height)("radius", &MagicBall::radius)(
        "turns", &MagicBall::turns);
    f.Method("Launch", &MagicBall::Launch);
}

void MagicBall::Awake() { rest_ = transform().localPosition(); }

Vector3 MagicBall::OffsetAt(float t) const {
    const float len = std::isfinite(flightSeconds) && flightSeconds > 0 ? flightSeconds : 2.0f;
    const float s = std::fmin(std::fmax(t / len, 0.0f), 1.0f);
    // Halfway through with the default values, s is 0.5: the angle is one full turn, the radius
    // 0.4 and the height 1.25, giving (0.4, 1.25, 0).
    const float a = s * turns * 6.2831853f;
    const float r = radius * s;
    return Vector3(r * std::cos(a), height * s, r * std::sin(a));
}

void MagicBall::Launch() {
    t_ = 0;
    // The ball rests hidden on a child of its own so that the flight starts where it rests.
    transform().SetLocalPosition(rest_);
    for (size_t i = 0; i < transform().childCount(); ++i) transform().GetChild(i)->gameObject().SetActive(true);
}

void MagicBall::Update() {
    if (t_ < 0) return;
    t_ += Time::deltaTime();
    // Must match the length used in OffsetAt, or the flight would end before or after the spiral
    // does.
    const float len = std::isfinite(flightSeconds) && flightSeconds > 0 ? flightSeconds : 2.0f;
    if (t_ >= len) {
        t_ = -1;
        transform().SetLocalPosition(rest_);
        for (size_t i = 0; i < transform().childCount(); ++i) transform().GetChild(i)->gameObject().SetActive(false);
        return;
    }
    const Vector3 o = OffsetAt(t_);
    if (IsFinite(o)) transform().SetLocalPosition(rest_ + o);
}

} // namespace game
