/*
 * Registers the motion components under the names that content gives in its "type" field, so
 * renaming one breaks existing content.
 */
#include "platform/content/ComponentRegistry.h"
#include "platform/motion/FollowTarget.h"
#include "platform/motion/LookAtTarget.h"

namespace platform {

void RegisterMotionComponents() {
    RegisterComponent<LookAtTarget>("LookAtTarget");
    RegisterComponent<FollowTarget>("FollowTarget");
}

} // namespace platform
