#pragma once
// Rebuilding the driven truck in place as another model. The dealership lives below the
// world controller, so it asks for the switch through this interface, which the world
// controller on the main camera implements.
#include <string>

namespace game {

class TruckSwitch {
public:
    virtual ~TruckSwitch() = default;
    // Replaces the driven truck by a new "Truck/<name>" at the same pose and binds the
    // world to it. `Prefs::CurrentTruck` already names the new truck. False (and the old
    // truck kept) when there is no such template.
    virtual bool SwitchTruck(const std::string& name) = 0;
};

} // namespace game
