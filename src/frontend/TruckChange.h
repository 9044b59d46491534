#pragma once
// The truck switch of the dealership: takes the driven truck out of the world and puts the
// chosen one in its place, at the same pose, with its own paint, items, fuel and
// condition, and binds everything that follows the player's truck to it (the traffic
// spawner, the pickup arrow, the parked job trailer, the traffic cars, the cameras, the
// dashboard and the touch controls). It sits beside the dealership on the garage page.
//
//   {"type": "TruckChange"}
#include <string>

#include "garage/TruckSwitch.h"
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"

namespace game {

class TruckChange : public platform::Component, public TruckSwitch {
public:
    static void Fields(platform::FieldSet<TruckChange>& f);
    bool SwitchTruck(const std::string& name) override;
};

} // namespace game
