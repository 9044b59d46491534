#pragma once
// A service station in the world: a repair garage (Type "Repair") or a filling station (any
// other Type). When the player's truck drives in (its sensor "PlayerTraffic" enters the
// volume) the service-call panel offers the service at a price that grows with the need and
// the station's price factor: a whole repair costs 500 × price, a full tank 800 × price for
// its 800 litres. Any body leaving the volume closes the offer.
//
//   {"type": "RepairAndGas", "Type": "Repair", "price": 1.0}   beside a trigger box
#include <string>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"

namespace game {

class RepairAndGas : public platform::Component {
public:
    std::string Type;
    float price = 1;
    bool hasEntered = false;

    static constexpr double kRepairPrice = 500;
    static constexpr double kTankPrice = 800; // and litres in a full tank
    static constexpr float kNoticeSeconds = 3.0f;

    static void Fields(platform::FieldSet<RepairAndGas>& f);
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

    bool IsRepair() const { return Type == "Repair"; }
    // What the service costs now, in whole units.
    int RepairCost() const;
    int FuelCost() const;
    void Repair(bool isRewarded);
    void Gas(bool isRewarded);
    platform::Routine HideMessage(std::string type);
};

} // namespace game
