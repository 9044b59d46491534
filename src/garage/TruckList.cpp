#include "garage/TruckList.h"

#include "platform/content/Fields.h"

using namespace platform;

namespace game {

void TruckList::Truck::Fields(FieldSet<Truck>& f) {
    f("Name", &Truck::Name)("Price", &Truck::Price)("Hp", &Truck::Hp)("Image", &Truck::Image)("Level", &Truck::Level);
}

void TruckList::Fields(FieldSet<TruckList>& f) { f("Trucks", &TruckList::Trucks)("Trailers", &TruckList::Trailers); }

const TruckList::Truck* TruckList::Find(const std::vector<Truck>& list, const std::string& name) {
    for (const Truck& t : list)
        if (t.Name == name) return &t;
    return nullptr;
}

} // namespace game
