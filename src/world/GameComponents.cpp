/*
 * Registers five component types under fixed names, with a static flag that turns every later call
 * into a plain return.
 */
#include "world/GameComponents.h"

#include "frontend/SettingMenuButtons.h"
#include "platform/content/ComponentRegistry.h"
#include "world/Init.h"
#include "world/Zones.h"

namespace game {

void RegisterGameComponents() {
    static bool done = false;
    if (done) return;
    // Set before registering, so a nested call would return as well.
    done = true;
    using platform::RegisterComponent;
    RegisterComponent<Init>("Init");
    RegisterComponent<SettingMenuButtons>("SettingMenuButtons");
    RegisterComponent<LoadMap>("LoadMap");
    RegisterComponent<SetCity>("SetCity");
    RegisterComponent<TunnelEnterExit>("TunnelEnterExit");
}

} // namespace game
