#pragma once
// The car and monster levels share a scene: when it starts, it shows the car levels' set-up
// (`cargame`) when "vehicleselection" is 1, otherwise the monster levels' (`monstergame`).
//
//   {"type": "vehicleselect", "cargame": "Levels/Car", "monstergame": "Levels/Monster"}
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class SceneObject;
}

namespace game {

class vehicleselect : public platform::Component {
public:
    platform::Ref<platform::SceneObject> cargame, monstergame;

    static void Fields(platform::FieldSet<vehicleselect>& f);
    void Start() override;
};

} // namespace game
