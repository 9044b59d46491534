#include "platform/content/ComponentRegistry.h"

namespace platform {

void RegisterPhysicsComponents() {}

} // namespace platform
