#pragma once
// Turns taps and clicks on three-dimensional buttons into presses: in the frame the pointer
// goes down, a ray from the camera (`cam`, else the main camera) through the pointer up to
// 100 m; a hit on layer 11 starts its object's scene load (LoadStarter), on layer 12 presses
// its OtherButton; other layers do nothing.
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class Camera;
}

namespace game {

class ClickBehaviour : public platform::Component {
public:
    platform::Ref<platform::Camera> cam;
    // The last pointer ray.
    struct PointerRay {
        platform::Vector3 origin{0};
        platform::Vector3 direction{0, 0, 1};
    } ray;

    static void Fields(platform::FieldSet<ClickBehaviour>& f);
    void Update() override;
    // Casts through a screen point (pixels from the bottom left) and presses what it hits.
    void PressAt(const platform::Vector2& screenPoint);
};

} // namespace game
