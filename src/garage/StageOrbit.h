#pragma once
// The customisation stage's camera: circles its target while the mouse (or a finger) drags,
// zooms with the wheel. It runs on unscaled time, since the editor is used while the pause
// panel holds the world still.
//
//   {"type": "StageOrbit", "target": "Assets/TruckDetail", "distance": 9}
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Transform;
}

namespace game {

class StageOrbit : public platform::Component {
public:
    platform::Ref<platform::Transform> target;
    float distance = 9;
    float distanceMin = 5;
    float distanceMax = 16;
    float xSpeed = 6;
    float ySpeed = 3;
    float yMin = 2;
    float yMax = 60;
    float x = 210; // degrees about the vertical, from behind the target
    float y = 14;  // degrees above the horizon
    float height = 1.4f; // the point looked at, above the target's origin

    static void Fields(platform::FieldSet<StageOrbit>& f);
    void LateUpdate() override;
    // Puts the camera where the angles and the distance say.
    void Place();
};

} // namespace game
