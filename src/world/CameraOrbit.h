#pragma once
// A free orbit viewer: circles its target while mouse button 0 is held, zooms with the
// wheel, and comes in front of any collider between the target and itself.
//
//   {"type": "CameraOrbit", "target": "Showroom/Truck", "distance": 5}
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Transform;
}

namespace game {

class CameraOrbit : public platform::Component {
public:
    platform::Ref<platform::Transform> target;
    float distance = 5;
    float xSpeed = 120;
    float ySpeed = 120;
    float yMinLimit = -20;
    float yMaxLimit = 80;
    float distanceMin = 0.5f;
    float distanceMax = 15;
    float lerpSpeed = 2;
    float x = 0;
    float y = 0;

    static void Fields(platform::FieldSet<CameraOrbit>& f);
    void Start() override;
    void LateUpdate() override;
};

} // namespace game
