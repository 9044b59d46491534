#include "platform/vehicle/WheelCollider.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "platform/content/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/Drv_CarControllerV3.h"

namespace platform {

namespace {

// Floors on the speeds that slips are divided by. Below them a slip is measured against
// the floor instead, which turns the tyre into a firm viscous grip at walking pace and
// keeps it stable however light the load (grip slope × g × step / floor stays below 1).
constexpr float kMinRollingSpeed = 1.0f;
constexpr float kMinSideSpeed = 2.0f;
constexpr float kBumpStopFactor = 10.0f;
constexpr float kGravity = 9.81f;

bool Joined(Rigidbody* a, Rigidbody* b) {
    if (!a || !b) return false;
    for (auto* j : a->gameObject().GetComponents<ConfigurableJoint>())
        if (j->connectedBody() == b) return true;
    for (auto* j : b->gameObject().GetComponents<ConfigurableJoint>())
        if (j->connectedBody() == a) return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------- friction curve

float WheelFrictionCurve::Evaluate(float slip) const {
    const float s = std::fabs(slip);
    float v;
    if (s <= extremumSlip) {
        v = extremumSlip > 0 ? extremumValue * s / extremumSlip : extremumValue;
    } else if (s < asymptoteSlip) {
        const float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
        v = extremumValue + (asymptoteValue - extremumValue) * t;
    } else {
        v = asymptoteValue;
    }
    return std::max(0.0f, v * stiffness);
}

float WheelFrictionCurve::Slope() const {
    return extremumSlip > 0 ? std::max(0.0f, extremumValue * stiffness / extremumSlip) : 0.0f;
}

float WheelFrictionCurve::Peak() const { return std::max(0.0f, std::max(extremumValue, asymptoteValue) * stiffness); }

void WheelFrictionCurve::Fields(FieldSet<WheelFrictionCurve>& f) {
    f("extremumSlip", &WheelFrictionCurve::extremumSlip)("extremumValue", &WheelFrictionCurve::extremumValue);
    f("asymptoteSlip", &WheelFrictionCurve::asymptoteSlip)("asymptoteValue", &WheelFrictionCurve::asymptoteValue);
    f("stiffness", &WheelFrictionCurve::stiffness);
}

// ---------------------------------------------------------------- wheel

void WheelCollider::Fields(FieldSet<WheelCollider>& f) {
    f("center", &WheelCollider::center)("radius", &WheelCollider::radius)("mass", &WheelCollider::mass);
    f("suspensionDistance", &WheelCollider::suspensionDistance)("suspensionSpring", &WheelCollider::suspensionSpring);
    f("suspensionDamper", &WheelCollider::suspensionDamper)("targetPosition", &WheelCollider::targetPosition);
    f("wheelDampingRate", &WheelCollider::wheelDampingRate)("rollingResistance", &WheelCollider::rollingResistance);
    f("forwardFriction", &WheelCollider::forwardFriction)("sidewaysFriction", &WheelCollider::sidewaysFriction);
    // Shorthands for the one value templates tune most.
    f.Property<float>(
        "forwardStiffness", [](const WheelCollider& w) { return w.forwardFriction.stiffness; },
        [](WheelCollider& w, const float& v) { w.forwardFriction.stiffness = v; });
    f.Property<float>(
        "sidewaysStiffness", [](const WheelCollider& w) { return w.sidewaysFriction.stiffness; },
        [](WheelCollider& w, const float& v) { w.sidewaysFriction.stiffness = v; });
    f("layerMask", &WheelCollider::layerMask);
    f("motorTorque", &WheelCollider::motorTorque)("brakeTorque", &WheelCollider::brakeTorque);
    f("steerAngle", &WheelCollider::steerAngle)("carController", &WheelCollider::carController);
}

bool WheelCollider::Validate() {
    auto report = [&](const std::string& what) {
        if (!reported_) Log::Error("vehicle: WheelCollider on '", transform().Path(), "': ", what);
    };
    bool ok = true;
    if (!(std::isfinite(radius) && radius > 0)) {
        report("radius " + std::to_string(radius) + " is not a positive number; the wheel is left out");
        ok = false;
    } else {
        if (!(std::isfinite(mass) && mass > 0)) {
            report("mass " + std::to_string(mass) + " is not a positive number; 20 kg is used");
            mass = 20.0f;
        }
        if (!(std::isfinite(suspensionDistance) && suspensionDistance >= 0)) {
            report("suspensionDistance " + std::to_string(suspensionDistance) + " is not usable; 0 is used");
            suspensionDistance = 0.0f;
        }
        // A value that is not a number would reach the body as a force every step.
        auto usable = [&](float& v, float fallback, const char* name) {
            if (std::isfinite(v) && v >= 0) return;
            report(std::string(name) + " " + std::to_string(v) + " is not usable; " + std::to_string(fallback) + " is used");
            v = fallback;
        };
        const WheelCollider defaults;
        usable(suspensionSpring, defaults.suspensionSpring, "suspensionSpring");
        usable(suspensionDamper, defaults.suspensionDamper, "suspensionDamper");
        usable(targetPosition, defaults.targetPosition, "targetPosition");
        usable(wheelDampingRate, defaults.wheelDampingRate, "wheelDampingRate");
        usable(rollingResistance, defaults.rollingResistance, "rollingResistance");
        for (auto [curve, fallback, name] : {std::tuple{&forwardFriction, defaults.forwardFriction, "forwardFriction"},
                                             std::tuple{&sidewaysFriction, defaults.sidewaysFriction, "sidewaysFriction"}}) {
            const WheelFrictionCurve& c = *curve;
            const bool curveOk = std::isfinite(c.extremumSlip) && c.extremumSlip > 0 && std::isfinite(c.asymptoteSlip) &&
                            c.asymptoteSlip >= c.extremumSlip && std::isfinite(c.extremumValue) &&
                            std::isfinite(c.asymptoteValue) && std::isfinite(c.stiffness);
            if (curveOk) continue;
            report(std::string(name) + " needs 0 < extremumSlip <= asymptoteSlip and numbers throughout; the default curve is used");
            *curve = fallback;
        }
    }
    reported_ = reported_ || !ok;
    valid_ = ok;
    return ok;
}

void WheelCollider::OnEnable() {
    body_ = gameObject().GetComponentInParent<Rigidbody>();
    if (!Validate()) return;
    Register();
}

void WheelCollider::OnDisable() {
    Unregister();
    grounded_ = false;
}

// A wheel enabled before the physics world existed joins it at its first step.
void WheelCollider::FixedUpdate() {
    if (!callbackId_ && valid_) Register();
}

void WheelCollider::Register() {
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w || callbackId_) return;
    callbackWorld_ = w;
    callbackId_ = w->AddStepCallback(PhysicsWorld::StepPhase::BeforeSimulation, 0, [this](float dt) { Step(dt); });
}

void WheelCollider::Unregister() {
    if (!callbackId_) return;
    // The world may already be gone (the runtime closes it after the scenes).
    if (PhysicsWorld::Current() == callbackWorld_) PhysicsWorld::Current()->RemoveStepCallback(callbackId_);
    callbackId_ = 0;
    callbackWorld_ = nullptr;
}

bool WheelCollider::CastGround(const Vector3& origin, const Vector3& down, float length, RaycastHit& hit) const {
    Rigidbody* own = body_.get();
    if (!Physics::Raycast(origin, down, hit, length, layerMask, QueryTriggerInteraction::Ignore, own)) return false;
    if (!Joined(own, hit.rigidbody)) return true;
    // The nearest hit is a body joined to ours (a trailer over the truck's rear wheels):
    // the joint keeps those two apart, so look past it.
    for (const RaycastHit& h :
         Physics::RaycastAll(origin, down, length, layerMask, QueryTriggerInteraction::Ignore, own)) {
        if (Joined(own, h.rigidbody)) continue;
        hit = h;
        return true;
    }
    return false;
}

// Spin of the wheel over one step with the tyre's pull solved implicitly: the wheel's new
// speed is found together with the force it makes, so no step can overshoot the speed at
// which the tyre stops pulling. `fx` is the force the tyre puts on the body along its
// forward direction.
void WheelCollider::Spin(float dt, float load, float vx, float vref, float& fx) {
    const float r = radius;
    const float inertia = std::max(0.5f * mass * r * r, 1e-4f);
    const float resist = std::max(0.0f, brakeTorque) + std::max(0.0f, rollingResistance) * load * r;
    auto solve = [&](float c) {
        const float a = dt * r * r * c / inertia;
        const float free = (angularVelocity_ + dt / inertia * (motorTorque + r * c * vx)) / (1.0f + a);
        // Brakes and rolling drag slow the wheel down but never turn it the other way.
        const float stop = dt * resist / (inertia * (1.0f + a));
        return std::fabs(free) <= stop ? 0.0f : free - std::copysign(stop, free);
    };
    const float slope = forwardFriction.Slope();
    const float c = slope * load / vref;
    float w = solve(c);
    float slipVel = w * r - vx;
    float cUsed = c;
    if (std::fabs(slipVel / vref) > forwardFriction.extremumSlip && std::fabs(slipVel) > 1e-6f) {
        // Past the peak the tyre gives less than the straight line: solve again with the
        // grip it really has at that slip.
        cUsed = forwardFriction.Evaluate(slipVel / vref) * load / std::fabs(slipVel);
        w = solve(cUsed);
        slipVel = w * r - vx;
    }
    fx = Clamp(cUsed * slipVel, -forwardFriction.Peak() * load, forwardFriction.Peak() * load);
    angularVelocity_ = w;
    hit_.forwardSlip = slipVel / vref;
}

void WheelCollider::Step(float dt) {
    if (!valid_ || !(radius > 0) || !(dt > 0)) return;
    if (!body_) body_ = gameObject().GetComponentInParent<Rigidbody>();
    Rigidbody* rb = body_.get();
    const Transform& t = transform();
    const Quaternion rot = t.rotation();
    const Vector3 up = rot * Vec3::up;
    const Vector3 origin = t.position() + rot * center;
    const float inertia = std::max(0.5f * mass * radius * radius, 1e-4f);

    RaycastHit h;
    if (!CastGround(origin, -up, suspensionDistance + radius, h)) {
        // In the air the wheel spins up with the motor and runs down with brakes and bearings.
        grounded_ = false;
        compression_ = 0;
        hit_ = WheelHit{};
        float w = angularVelocity_ + dt / inertia * motorTorque;
        const float stop = dt * (std::max(0.0f, brakeTorque) + wheelDampingRate * std::fabs(w)) / inertia;
        angularVelocity_ = std::fabs(w) <= stop ? 0.0f : w - std::copysign(stop, w);
        spinAngle_ = Repeat(spinAngle_ + angularVelocity_ * dt * kRad2Deg, 360.0f);
        return;
    }

    grounded_ = true;
    compression_ = suspensionDistance - (h.distance - radius);
    const bool dynamic = rb && !rb->isKinematic();
    Vector3 groundVel{0};
    if (h.rigidbody && h.rigidbody != rb) groundVel = h.rigidbody->GetPointVelocity(h.point);
    const Vector3 v = (rb ? rb->GetPointVelocity(h.point) : Vector3(0)) - groundVel;

    // Tyre directions on the ground plane.
    const Vector3 n = h.normal;
    const Vector3 steered = rot * (AngleAxis(steerAngle, Vec3::up) * Vec3::forward);
    Vector3 fwd = Normalized(ProjectOnPlane(steered, n));
    if (SqrMagnitude(fwd) < 0.5f) fwd = steered;
    const Vector3 side = Normalized(glm::cross(n, fwd));
    const float vx = glm::dot(v, fwd);
    const float vy = glm::dot(v, side);

    hit_.point = h.point;
    hit_.normal = n;
    hit_.forwardDir = fwd;
    hit_.sidewaysDir = side;
    hit_.collider = h.collider;

    if (!dynamic) {
        // A kinematic or missing body is not pushed; the wheel just rolls along.
        angularVelocity_ = vx / radius;
        spinAngle_ = Repeat(spinAngle_ + angularVelocity_ * dt * kRad2Deg, 360.0f);
        hit_.force = 0;
        hit_.forwardSlip = hit_.sidewaysSlip = 0;
        return;
    }

    // Suspension.
    const float travel = std::min(compression_, suspensionDistance);
    float spring = suspensionSpring * (travel + targetPosition * suspensionDistance);
    if (compression_ > suspensionDistance) spring += kBumpStopFactor * suspensionSpring * (compression_ - suspensionDistance);
    const float pressSpeed = -glm::dot(v, up);
    const float load = std::max(0.0f, spring + suspensionDamper * pressSpeed);
    hit_.force = load;

    // Tyre.
    float fx = 0;
    Spin(dt, load, vx, std::max(std::fabs(vx), kMinRollingSpeed), fx);
    const float sideRef = std::max(std::fabs(vx), kMinSideSpeed);
    const float sy = vy / sideRef;
    float fy = -std::copysign(sidewaysFriction.Evaluate(sy) * load, sy);
    // Never more than what stops the sideways slide of this wheel's share of the body in one step.
    const float stopSide = load / kGravity * std::fabs(vy) / dt;
    fy = Clamp(fy, -stopSide, stopSide);
    hit_.sidewaysSlip = sy;

    // Pulling and cornering share one budget.
    const float fxMax = forwardFriction.Peak() * load, fyMax = sidewaysFriction.Peak() * load;
    if (fxMax > 0 && fyMax > 0) {
        const float q = (fx / fxMax) * (fx / fxMax) + (fy / fyMax) * (fy / fyMax);
        if (q > 1.0f) {
            const float k = 1.0f / std::sqrt(q);
            fx *= k;
            fy *= k;
        }
    }
    spinAngle_ = Repeat(spinAngle_ + angularVelocity_ * dt * kRad2Deg, 360.0f);

    // The spring pushes along the ground's normal: its slant along the ground (the body
    // leans a little on its springs) is taken by the tyre's contact, or a truck would creep
    // away on level ground with the brakes off.
    const Vector3 force = n * load + fwd * fx + side * fy;
    rb->AddForceAtPosition(force, h.point);
    if (h.rigidbody && h.rigidbody != rb && !h.rigidbody->isKinematic()) h.rigidbody->AddForceAtPosition(-force, h.point);
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    const Transform& t = transform();
    const Quaternion rot = t.rotation();
    const Vector3 up = rot * Vec3::up;
    const float hang = grounded_ ? suspensionDistance - std::min(compression_, suspensionDistance) : suspensionDistance;
    position = t.position() + rot * center - up * hang;
    rotation = rot * AngleAxis(steerAngle, Vec3::up) * AngleAxis(spinAngle_, Vec3::right);
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

} // namespace platform
