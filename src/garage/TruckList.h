#pragma once
// The dealership's catalogue of trucks and trailers: name, price, engine power, picture and
// the level from which each can be bought. The job board draws its trailers from `Trailers`.
//
//   {"type": "TruckList", "Trailers": [{"Name": "CurtainSide", "Price": 0, "Hp": 0,
//     "Image": "Sprites/Trailer/CurtainSide", "Level": 1}, ...]}
#include <string>
#include <vector>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"

namespace game {

class TruckList : public platform::Component {
public:
    struct Truck {
        std::string Name;
        float Price = 0;
        int Hp = 0;
        std::string Image; // sprite resource path
        int Level = 0;
        static void Fields(platform::FieldSet<Truck>& f);
    };
    std::vector<Truck> Trucks;
    std::vector<Truck> Trailers;

    static void Fields(platform::FieldSet<TruckList>& f);
    // The catalogue entry of that name in `list`, or null.
    static const Truck* Find(const std::vector<Truck>& list, const std::string& name);
};

} // namespace game
