#include "platform/content/ComponentRegistry.h"

namespace platform {

void RegisterAudioComponents() {}

} // namespace platform
