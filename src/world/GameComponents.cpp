#include "world/GameComponents.h"

#include "frontend/SettingMenuButtons.h"
#include "platform/content/ComponentRegistry.h"
#include "world/Init.h"

namespace game {

void RegisterGameComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    using platform::RegisterComponent;
    RegisterComponent<Init>("Init");
    RegisterComponent<SettingMenuButtons>("SettingMenuButtons");
}

} // namespace game
