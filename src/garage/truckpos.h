#pragma once
// The showroom's stand: when created, it puts `truck` where `pos` stands, turned side-on
// (Euler 0, 90, 0). `map` is not used.
//
//   {"type": "truckpos", "truck": "Showroom/Truck", "pos": "Showroom/Stand", "map": "Showroom/Map"}
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace game {

class truckpos : public platform::Component {
public:
    platform::Ref<platform::SceneObject> truck;
    platform::Ref<platform::SceneObject> pos;
    platform::Ref<platform::SceneObject> map;

    static void Fields(platform::FieldSet<truckpos>& f);
    void Awake() override;
};

} // namespace game
