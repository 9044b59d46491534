#pragma once
// Of two alternative objects of a menu, shows `bus2` and hides `bus1` when it starts and
// whenever it becomes active again (`rep2` switches them back).
//
//   {"type": "reposition", "bus1": "Modes/Bus1", "bus2": "Modes/Bus2"}
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace game {

class reposition : public platform::Component {
public:
    platform::Ref<platform::SceneObject> bus1;
    platform::Ref<platform::SceneObject> bus2;

    static void Fields(platform::FieldSet<reposition>& f);
    void Start() override;
    void OnEnable() override;

private:
    void Switch();
};

} // namespace game
