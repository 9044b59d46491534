/*
 * Moves an object along a spline by keeping a relative position, percent, and placing the object
 * from it. Start and SetPercent bring a given position into range through Wrapped, while Update
 * advances it by speed and applies the wrap mode itself. Both ways end in Place, which reads the
 * point and tangent from the spline.
 */
#include "platform/spline/SplineFollower.h"

#include <cmath>

#include "platform/content/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/NamedEnumFields.h"

namespace platform {

LONGHAUL_NAMED_ENUM(SplineWrapMode, {"Clamp", SplineWrapMode::Clamp}, {"Loop", SplineWrapMode::Loop},
                    {"PingPong", SplineWrapMode::PingPong});
LONGHAUL_NAMED_ENUM(SplineOrientation, {"None", SplineOrientation::None}, {"Forward", SplineOrientation::Forward},
                    {"Backward", SplineOrientation::Backward});

void SplineFollower::Fields(FieldSet<SplineFollower>& f) {
    f("spline", &SplineFollower::spline)("percent", &SplineFollower::percent)("speed", &SplineFollower::speed);
    f("wrapMode", &SplineFollower::wrapMode)("orientation", &SplineFollower::orientation);
    f("onEndReached", &SplineFollower::onEndReached);
    f.Method("SetPercent", &SplineFollower::SetPercent);
}

void SplineFollower::Start() {
    percent = Wrapped(percent);
    Place();
}

float SplineFollower::Wrapped(float p) {
    if (!std::isfinite(p)) {
        Log::Warning("SplineFollower on '", transform().Path(), "': position ", p, " is not a number; using 0");
        return 0;
    }
    switch (wrapMode) {
    case SplineWrapMode::Loop: {
        // Subtracting the floor also handles negative values: 1.25 gives 0.25 and -0.25 gives
        // 0.75.
        float w = p - std::floor(p);
        // 1 is the end of a loop, the same place as 0; keep an exact 1 where it was set.
        return p == 1.0f ? 1.0f : w;
    }
    case SplineWrapMode::PingPong: {
        // Bounce off each end: 1.2 is 0.8 on the way back.
        float m = std::fmod(std::fabs(p), 2.0f);
        return m > 1.0f ? 2.0f - m : m;
    }
    case SplineWrapMode::Clamp: break;
    }
    return Clamp01(p);
}

// Passing null stops the movement and leaves the object where it is, since Update and Place both
// return early without a spline.
void SplineFollower::Follow(Spline* s) {
    spline = s;
    Place();
}

void SplineFollower::SetPercent(float p) {
    percent = Wrapped(p);
    Place();
}

bool SplineFollower::AtEnd() const {
    if (wrapMode != SplineWrapMode::Clamp) return false;
    // A speed of 0 counts as heading for the end at 1.
    return speed >= 0 ? percent >= 1.0f : percent <= 0.0f;
}

void SplineFollower::Update() {
    Spline* s = spline.get();
    if (!s || speed == 0) return;
    float length = s->Length();
    if (length <= 0) return;
    // Converts world units to a share of the curve: speed 20 over 0.05 s on a length of 100 is
    // 0.01.
    float step = speed * Time::deltaTime() / length;
    if (step == 0) return;
    if (wrapMode == SplineWrapMode::PingPong) {
        float p = percent + step * direction_;
        if (p > 1.0f || p < 0.0f) {
            // Turn at the end and go back by what was left of the step.
            direction_ = -direction_;
            // From 0.98 a step of 0.05 reaches 1.03 and turns back to 0.97. The clamp below covers
            // a step so long that one reflection still lands outside.
            p = p > 1.0f ? 2.0f - p : -p;
        }
        percent = Clamp01(p);
    } else if (wrapMode == SplineWrapMode::Loop) {
        float p = percent + step;
        percent = p - std::floor(p);
    } else {
        float before = percent;
        percent = Clamp01(percent + step);
        // The comparison with before makes the event fire on arrival only, not on each later frame
        // spent at the end. Place runs first so that handlers find the object already there.
        if (percent != before && AtEnd()) {
            Place();
            onEndReached.Invoke();
            return;
        }
    }
    Place();
}

void SplineFollower::Place() {
    Spline* s = spline.get();
    if (!s || s->ControlPointCount() == 0) return;
    Vector3 pos = s->GetWorldPoint(percent);
    switch (orientation) {
    case SplineOrientation::Forward:
        transform().SetPositionAndRotation(pos, LookRotation(s->GetWorldTangent(percent)));
        break;
    case SplineOrientation::Backward:
        transform().SetPositionAndRotation(pos, LookRotation(-s->GetWorldTangent(percent)));
        break;
    // Sets the position only, so the rotation stays as it was.
    case SplineOrientation::None: transform().SetPosition(pos); break;
    }
}

} // namespace platform
