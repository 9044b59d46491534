#include "platform/content/ComponentRegistry.h"

namespace platform {

void RegisterVehicleComponents() {}

} // namespace platform
