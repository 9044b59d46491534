#include "platform/content/ComponentRegistry.h"

namespace platform {

void RegisterRenderComponents() {}

} // namespace platform
