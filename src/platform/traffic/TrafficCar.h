#pragma once
// A traffic vehicle's object: its kind (`IsTruck`, `hasTrailer`, `trailer`), its size on the
// lane, its lights, and the player's truck it keeps an eye on. The spawner moves it; the car
// itself only notices a hard hit (it stops for good and puts its hazard lights on).
//
//   {"type": "TrafficCar", "IsTruck": true, "hasTrailer": true, "trailer": "Traffic/Trailer",
//    "length": 16.5, "width": 2.5}
//
// Children the car lights by name: "BrakeLights", "HeadLights", "SignalLeft", "SignalRight".
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {

class Rigidbody;
class Collider;

class TrafficCar : public Component {
public:
    bool IsTruck = false;
    bool hasTrailer = false;
    SceneObject* trailer = nullptr;
    float length = 4.4f;
    float width = 1.8f;
    // A contact faster than this (m/s, the other body against this one) wrecks the car.
    float hitSpeed = 4.0f;

    static void Fields(FieldSet<TrafficCar>& f);
    void Awake() override;
    void OnCollisionEnter(const Collision& c) override;

    // The player's truck: the object tagged "Player". Called when the player changes trucks.
    void RefreshPlayer();
    SceneObject* player() const { return player_.get(); }

    bool wrecked() const { return wrecked_; }
    // Back in service from the pool: no damage, lights off.
    void Reset();
    void SetLights(bool brake, bool head, int signal, bool hazard, bool blinkOn);

    Rigidbody* body() const { return body_; }
    Collider* sensor() const { return sensor_; }

private:
    Ref<SceneObject> player_;
    bool wrecked_ = false;
    Rigidbody* body_ = nullptr;
    Collider* sensor_ = nullptr;
    SceneObject* brake_ = nullptr;
    SceneObject* head_ = nullptr;
    SceneObject* left_ = nullptr;
    SceneObject* right_ = nullptr;
};

} // namespace platform
