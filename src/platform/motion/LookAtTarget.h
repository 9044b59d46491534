#pragma once
// Turns its object each frame so that its forward axis points at a target, turning about
// the vertical only: a marker floating over a vehicle points at where to go, level.
//
//   {"type": "LookAtTarget", "target": "Truck/CurtainSide"}
//
// Without a target it keeps the rotation it has.
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {

class LookAtTarget : public Component {
public:
    Ref<Transform> target;

    static void Fields(FieldSet<LookAtTarget>& f);
    void LateUpdate() override;
    // Faces the target now.
    void Apply();
};

} // namespace platform
