/*
 * Runs the component registration of each platform subsystem and then the game's, behind two entry
 * points. The subsystem functions are declared here by hand, so a new one needs a declaration and
 * a call.
 */
#include "app/ComponentLists.h"

namespace platform {
// Each subsystem of the runtime registers its components in its own folder.
void RegisterUiComponents();
void RegisterPhysicsComponents();
void RegisterVehicleComponents();
void RegisterRenderComponents();
void RegisterAudioComponents();
void RegisterInputComponents();
void RegisterRainComponents();
void RegisterSkyComponents();
void RegisterSplineComponents();
void RegisterTrafficComponents();
void RegisterMotionComponents();
void RegisterAnimComponents();
} // namespace platform

namespace app {

void RegisterPlatformComponents() {
    using namespace platform;
    // Later calls return at once, so calling this and then RegisterAllComponents still registers
    // the platform part once. The flag does not cover RegisterGameComponents.
    static bool done = false;
    if (done) return;
    done = true;
    RegisterUiComponents();
    RegisterPhysicsComponents();
    RegisterVehicleComponents();
    RegisterRenderComponents();
    RegisterAudioComponents();
    RegisterInputComponents();
    RegisterRainComponents();
    RegisterSkyComponents();
    RegisterSplineComponents();
    RegisterTrafficComponents();
    RegisterMotionComponents();
    RegisterAnimComponents();
}

void RegisterAllComponents() {
    RegisterPlatformComponents();
    RegisterGameComponents();
}

} // namespace app
