#include "cockpit/CruiseGovernor.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
constexpr float kKmhPerMs = 3.6f;
constexpr float kMinPull = 500.0f; // newtons: a stalled or unknown drive still gets a sane throttle
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
} // namespace

void CruiseGovernor::Reset(const Truck& truck, float throttle) {
    const float mass = std::max(Finite(truck.mass, 0.0f), 1.0f);
    const float pull = std::max(Finite(truck.drivePerThrottle, 0.0f), kMinPull);
    integral_ = std::clamp(Finite(throttle, 0.0f), 0.0f, 1.0f) * pull / mass;
}

CruiseGovernor::Output CruiseGovernor::Step(float setKmh, const Truck& truck, float dt) {
    const float mass = std::max(Finite(truck.mass, 0.0f), 1.0f);
    const float pull = std::max(Finite(truck.drivePerThrottle, 0.0f), kMinPull);
    const float brakes = std::max(Finite(truck.brakePerInput, 0.0f), 0.0f);
    const float error = (Finite(setKmh, 0.0f) - Finite(truck.kmh, setKmh)) / kKmhPerMs; // m/s
    dt = std::clamp(Finite(dt, 0.0f), 0.0f, 0.1f);

    // The most the truck can be asked for either way, as accelerations.
    const float most = pull / mass;
    const float least = -(kEngineBraking + (brakes > 0 ? kMaxBrake * brakes / mass : 0.0f));
    const float asked = kGain * error + integral_;
    // The integral stops growing while the output is pinned (no wind-up on a long hill).
    const bool pinnedHigh = asked >= most && error > 0;
    const bool pinnedLow = asked <= least && error < 0;
    if (!pinnedHigh && !pinnedLow) integral_ += kIntegralGain * error * dt;
    integral_ = std::clamp(integral_, least, most);

    const float a = std::clamp(kGain * error + integral_, least, most);
    Output out;
    if (a > 0) {
        out.throttle = std::clamp(a * mass / pull, 0.0f, 1.0f);
    } else if (a < -kEngineBraking && brakes > 0) {
        out.brake = std::clamp((-a - kEngineBraking) * mass / brakes, 0.0f, kMaxBrake);
    }
    return out;
}

} // namespace game
