/*
 * Finds the car's body, sensor, lights and player once in Awake, then keeps its damage and lights.
 * A hard contact sets a latch that only Reset clears. SetLights works on the objects Awake found,
 * and a child missing from the prefab stays null and is skipped.
 */
#include "platform/traffic/TrafficCar.h"

#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

void TrafficCar::Fields(FieldSet<TrafficCar>& f) {
    f("IsTruck", &TrafficCar::IsTruck)("hasTrailer", &TrafficCar::hasTrailer)("trailer", &TrafficCar::trailer);
    f("length", &TrafficCar::length)("width", &TrafficCar::width)("hitSpeed", &TrafficCar::hitSpeed);
    f.Method("RefreshPlayer", &TrafficCar::RefreshPlayer);
}

void TrafficCar::Awake() {
    body_ = gameObject().GetComponent<Rigidbody>();
    if (Transform* s = transform().Find("Player Sensor")) sensor_ = s->gameObject().GetComponent<Collider>();
    auto child = [&](const char* n) -> SceneObject* {
        Transform* t = transform().Find(n);
        return t ? &t->gameObject() : nullptr;
    };
    brake_ = child("BrakeLights");
    head_ = child("HeadLights");
    left_ = child("SignalLeft");
    right_ = child("SignalRight");
    RefreshPlayer();
}

void TrafficCar::RefreshPlayer() { player_ = SceneObject::FindWithTag("Player"); }

void TrafficCar::OnCollisionEnter(const Collision& c) {
    // A contact that carries no rigidbody never wrecks the car, however fast it is.
    if (wrecked_ || !c.rigidbody) return;
    if (glm::length(c.relativeVelocity) >= hitSpeed) wrecked_ = true;
}

void TrafficCar::Reset() {
    wrecked_ = false;
    SetLights(false, false, 0, false, false);
}

// A negative signal lights the left side and a positive one the right; hazard lights both. All of
// them go dark while blinkOn is false, so the caller makes the blinking by toggling it.
void TrafficCar::SetLights(bool brake, bool head, int signal, bool hazard, bool blinkOn) {
    auto set = [](SceneObject* o, bool on) {
        if (o && o->activeSelf() != on) o->SetActive(on);
    };
    set(brake_, brake);
    set(head_, head);
    set(left_, blinkOn && (hazard || signal < 0));
    set(right_, blinkOn && (hazard || signal > 0));
}

} // namespace platform
