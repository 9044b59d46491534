/*
 * Registers the two sky components, each under the string that equals its class name.
 */
#include "platform/content/ComponentRegistry.h"
#include "platform/sky/NightLamps.h"
#include "platform/sky/Sky.h"

namespace platform {

void RegisterSkyComponents() {
    RegisterComponent<Sky>("Sky");
    RegisterComponent<NightLamps>("NightLamps");
}

} // namespace platform
