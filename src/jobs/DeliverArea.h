#pragma once
// A city's delivery area, "Areas/DeliverAreas/<city>" (the object's name is the city's):
// driving the truck in with the job's trailer coupled, at the job's destination, offers the
// park prompt "UI/Autopark" (park automatically, or by hand in the parking spot); driving
// out again withdraws it. Leaving the pickup city's area without the trailer shows the
// arrow above the truck that points back to the trailer.
//
//   {"type": "DeliverArea"}   on the area's trigger volume
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace platform {
class Collider;
}

namespace game {

class DeliverArea : public platform::Component {
public:
    static void Fields(platform::FieldSet<DeliverArea>& f);
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

    // The player's truck: a collider whose parent object is tagged "Player", on or under
    // the object carrying the vehicle controller.
    static bool IsPlayerTruck(platform::Collider& c);

    // The prompt's entrance: it grows into place over a moment of real time (the world may
    // be slowed by then).
    platform::Routine OfferPrompt();
    static constexpr float kOfferSeconds = 0.25f;
};

} // namespace game
