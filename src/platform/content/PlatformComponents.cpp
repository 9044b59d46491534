#include "platform/content/ComponentRegistry.h"

namespace platform {

// Each subsystem of the runtime adds its registration function here.
void RegisterUiComponents();

void RegisterPlatformComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterUiComponents();
}

} // namespace platform
