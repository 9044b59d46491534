#include "platform/content/ComponentRegistry.h"
#include "platform/sky/Sky.h"

namespace platform {

void RegisterSkyComponents() { RegisterComponent<Sky>("Sky"); }

} // namespace platform
