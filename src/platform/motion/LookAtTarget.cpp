#include "platform/motion/LookAtTarget.h"

#include <cmath>

#include "platform/content/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"

namespace platform {

void LookAtTarget::Fields(FieldSet<LookAtTarget>& f) { f("target", &LookAtTarget::target); }

void LookAtTarget::LateUpdate() { Apply(); }

void LookAtTarget::Apply() {
    if (!target) return;
    const Vector3 d = target->position() - transform().position();
    // Straight above or below, any heading is as good as the one it has.
    if (d.x * d.x + d.z * d.z < 1e-6f) return;
    const float yaw = std::atan2(d.x, d.z) * kRad2Deg;
    transform().SetRotation(Euler(0, yaw, 0));
}

} // namespace platform
