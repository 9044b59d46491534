#pragma once
// The way back from `reposition`'s choice: `change()` hides `bus2` and shows `bus1`.
//
//   {"type": "rep2", "bus1": "Modes/Bus1", "bus2": "Modes/Bus2"}
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace game {

class rep2 : public platform::Component {
public:
    platform::Ref<platform::SceneObject> bus1;
    platform::Ref<platform::SceneObject> bus2;

    static void Fields(platform::FieldSet<rep2>& f);
    void change();
};

} // namespace game
