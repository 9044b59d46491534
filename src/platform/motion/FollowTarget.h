#pragma once
// Keeps its object at a target's position plus a fixed offset in world space, each frame
// after the target has moved: a marker that floats above a vehicle without turning with it.
//
//   {"type": "FollowTarget", "target": "Truck/Renault/Chassis/Head", "offset": [0, 5, 0]}
//
// Without a target it stays where it is.
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {

class FollowTarget : public Component {
public:
    Ref<Transform> target;
    Vector3 offset{0};

    static void Fields(FieldSet<FollowTarget>& f);
    void LateUpdate() override;
    // Goes to the target now.
    void Apply();
};

} // namespace platform
