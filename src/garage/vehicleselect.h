#pragma once
// The mode menu's choice of game: when it starts, shows the cargo game's object if
// "vehicleselection" is 1, otherwise the monster-truck game's.
//
//   {"type": "vehicleselect", "cargame": "Modes/Cargo", "monstergame": "Modes/Monster"}
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace game {

class vehicleselect : public platform::Component {
public:
    platform::Ref<platform::SceneObject> cargame;
    platform::Ref<platform::SceneObject> monstergame;
    static constexpr const char* kSelectionKey = "vehicleselection";

    static void Fields(platform::FieldSet<vehicleselect>& f);
    void Start() override;
};

} // namespace game
