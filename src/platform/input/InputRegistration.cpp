#include "platform/content/ComponentRegistry.h"

namespace platform {

void RegisterInputComponents() {}

} // namespace platform
