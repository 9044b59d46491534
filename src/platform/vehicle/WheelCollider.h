#pragma once
// One wheel of a vehicle: a suspension that looks for the ground with a ray, a spring
// and damper that carry the body, and a tyre that turns motor and brake torque and the
// sideways slide into forces on the vehicle's Rigidbody.
//
//   {"type": "WheelCollider", "radius": 0.52, "mass": 90, "suspensionDistance": 0.3,
//    "suspensionSpring": 150000, "suspensionDamper": 12000, "targetPosition": 0.5,
//    "forwardFriction": {"extremumSlip": 0.4, "extremumValue": 1, "asymptoteSlip": 0.8,
//                        "asymptoteValue": 0.5, "stiffness": 1},
//    "sidewaysStiffness": 1.2}
//
// The wheel sits on a child object of the body. Its object's position is the top of the
// suspension travel: the wheel's centre is there when the suspension is fully pressed in,
// and `suspensionDistance` below it (along the object's down) when it hangs free. Each
// physics step, before the simulation advances, the wheel casts a ray of
// suspensionDistance + radius downwards and, when it finds ground, pushes the body up
// with the spring and damper and along the ground with the tyre forces.
//
// Spring: the force is suspensionSpring × (compression + targetPosition × suspensionDistance),
// so the spring already carries targetPosition × suspensionDistance × suspensionSpring
// newtons when the wheel hangs free; a wheel whose load is that much plus half the travel's
// worth sits in the middle of its travel. Pressed beyond the top of its travel, a ten times
// stiffer bump stop takes over.
//
// Tyre: the wheel spins on its own (its inertia is ½ × mass × radius²). The longitudinal
// slip is (wheel surface speed − ground speed) / ground speed, the sideways slip is the
// sideways ground speed / forward ground speed (both with a floor on the divisor so that
// a standing wheel behaves); each curve turns slip into a multiple of the wheel's load.
// The spin is solved implicitly, so a light wheel under a heavy truck stays stable at a
// 50 Hz step, and the two forces together never exceed what the curves' peaks allow.
#include <cstdint>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/Physics.h"

namespace platform {

class Collider;
class Rigidbody;
class Drv_CarControllerV3;

// Grip against slip: rises in a straight line from 0 to (extremumSlip, extremumValue),
// falls in a straight line to (asymptoteSlip, asymptoteValue) and stays there. Values are
// multiples of the wheel's load, scaled by `stiffness`.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;

    // Grip at a slip of this size (the sign is ignored), stiffness included.
    float Evaluate(float slip) const;
    // Slope of the rising part (grip per unit of slip), stiffness included.
    float Slope() const;
    // The highest grip on the curve, stiffness included.
    float Peak() const;

    static void Fields(FieldSet<WheelFrictionCurve>& f);
    bool operator==(const WheelFrictionCurve&) const = default;
};

// Where and how a wheel touches the ground, as of the last physics step.
struct WheelHit {
    Vector3 point{0};
    Vector3 normal{0};
    Vector3 forwardDir{0};
    Vector3 sidewaysDir{0};
    float force = 0;        // suspension force, newtons
    float forwardSlip = 0;  // longitudinal slip (positive: the wheel spins faster than the ground)
    float sidewaysSlip = 0; // sideways speed / forward speed at the contact
    Collider* collider = nullptr;
};

class WheelCollider : public Component {
public:
    // ---- set in content
    Vector3 center{0};             // offset of the suspension top from the object, local space
    float radius = 0.5f;           // metres; a wheel without a positive radius is left out
    float mass = 20.0f;            // kilograms
    float suspensionDistance = 0.3f;
    float suspensionSpring = 35000.0f; // newtons per metre
    float suspensionDamper = 4500.0f;  // newton-seconds per metre
    float targetPosition = 0.5f;       // spring preload as a share of the travel (see above)
    float wheelDampingRate = 0.25f;    // newton-metres per radian per second, spinning free
    float rollingResistance = 0.01f;   // rolling drag as a share of the load
    WheelFrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    uint32_t layerMask = Physics::kDefaultRaycastLayers;

    // ---- driven by the vehicle each step
    float motorTorque = 0; // newton-metres, positive drives forward
    float brakeTorque = 0; // newton-metres, never negative
    float steerAngle = 0;  // degrees about the wheel's up, positive to the right

    // The vehicle that drives this wheel (set by the controller for its own wheels, by the
    // game for a trailer's wheels). The wheel itself does not need it.
    Ref<Drv_CarControllerV3> carController;

    static void Fields(FieldSet<WheelCollider>& f);
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

    // ---- state, as the last physics step left it
    bool isGrounded() const { return grounded_; }
    // Turns per minute, positive rolling forward.
    float rpm() const { return angularVelocity_ * 60.0f / (2.0f * 3.14159265f); }
    float angularVelocity() const { return angularVelocity_; } // radians per second
    // How far the suspension is pressed in, metres (0 hanging free).
    float compression() const { return compression_; }
    // The body this wheel pushes (the nearest Rigidbody on or above its object).
    Rigidbody* attachedRigidbody() const { return body_.get(); }
    // False for a wheel left out because of bad settings.
    bool isValid() const { return valid_; }

    // World pose for the wheel's model: its centre where the suspension holds it now, turned
    // by the steering and by the wheel's spin.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    // True with the contact filled in when the wheel touches the ground.
    bool GetGroundHit(WheelHit& hit) const;

    // One physics step of the wheel (the physics world calls it; tests may too).
    void Step(float dt);

private:
    bool Validate();
    void Register();
    void Unregister();
    bool CastGround(const Vector3& origin, const Vector3& down, float length, RaycastHit& hit) const;
    void Spin(float dt, float load, float vx, float vref, float& fx);

    Ref<Rigidbody> body_;
    int callbackId_ = 0;
    void* callbackWorld_ = nullptr;
    bool valid_ = true;
    bool reported_ = false;

    bool grounded_ = false;
    float compression_ = 0;
    float angularVelocity_ = 0;
    float spinAngle_ = 0; // degrees
    WheelHit hit_;
};

} // namespace platform
