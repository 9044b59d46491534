#pragma once
// Leans the visual chassis with the vehicle's acceleration: the nose dips under braking,
// rises when pulling away, and the body rolls out of a turn.
//
//   {"type": "Drv_Chassis", "chassisVerticalLean": 0.4, "chassisHorizontalLean": 0.4}
//
// It sits on a child object of the vehicle's body and turns that object only. A chassis
// that carries bodies of its own (a cab on a suspension joint) already moves with the
// forces, so it is left alone.
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {

class Rigidbody;

class Drv_Chassis : public Component {
public:
    float chassisVerticalLean = 0.4f;   // degrees of pitch per m/s² of forward acceleration
    float chassisHorizontalLean = 0.4f; // degrees of roll per m/s² of sideways acceleration
    float maxLean = 3.0f;               // degrees
    float leanSpeed = 5.0f;             // how fast the lean follows, per second

    static void Fields(FieldSet<Drv_Chassis>& f);
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

private:
    Ref<Rigidbody> body_;
    bool leans_ = false;
    Quaternion rest_{1, 0, 0, 0};
    Vector3 lastVelocity_{0};
    Vector3 accel_{0};
    float pitch_ = 0, roll_ = 0;
};

} // namespace platform
