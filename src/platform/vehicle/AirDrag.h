#pragma once
// Air resistance of a vehicle's body: ½ × air density × (drag coefficient × frontal area) × v²,
// against the body's motion. It is what holds a truck back at highway speed; the tyres'
// rolling resistance (the wheels' own) is what matters in town.
#include "platform/core/Math.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

constexpr float kAirDensity = 1.2f; // kg/m³, near the ground

// The drag force, newtons, on a body moving at `velocity` (m/s).
inline Vector3 AirDragForce(const Vector3& velocity, float dragArea) {
    if (!(dragArea > 0)) return Vector3(0);
    return -0.5f * kAirDensity * dragArea * Magnitude(velocity) * velocity;
}

// Pushes a dynamic body with its drag for the coming physics step.
inline void ApplyAirDrag(Rigidbody& rb, float dragArea) {
    if (rb.isKinematic()) return;
    const Vector3 f = AirDragForce(rb.velocity(), dragArea);
    if (SqrMagnitude(f) > 0) rb.AddForce(f);
}

} // namespace platform
