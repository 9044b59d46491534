/*
 * Writes the target's position plus the offset in the late update; rotation is left alone, and
 * without a target nothing is written.
 */
#include "platform/motion/FollowTarget.h"

#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"

namespace platform {

void FollowTarget::Fields(FieldSet<FollowTarget>& f) {
    f("target", &FollowTarget::target)("offset", &FollowTarget::offset);
}

void FollowTarget::LateUpdate() { Apply(); }

void FollowTarget::Apply() {
    if (target) transform().SetPosition(target->position() + offset);
}

} // namespace platform
