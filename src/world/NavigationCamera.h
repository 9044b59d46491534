#pragma once
// The dashboard's mini-map: a camera above and behind the truck, turning with it, that
// draws into the mini-map texture about 11.5 times a second instead of every frame. With
// `navShader` set every opaque thing it sees is drawn with that shader (a flat map look).
//
//   {"type": "NavigationCamera", "navShader": "Unlit/Flat", "distance": 80, "height": 70,
//    "marker": "Assets/NavigationCamera/Marker"}
//   beside a disabled Camera whose target is "Textures/MiniMap"
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Camera;
class Shader;
class Transform;
} // namespace platform

namespace game {

class NavigationCamera : public platform::Component {
public:
    const platform::Shader* navShader = nullptr;
    platform::Camera* cam = nullptr;
    platform::Ref<platform::Transform> target;
    float currentRotationAngle = 0;
    float distance = 80;
    float height = 70;
    float shortWait = 0.0866667f;
    // Put under the truck before each picture: the truck's place on the map (content, optional).
    platform::Ref<platform::Transform> marker;

    static void Fields(platform::FieldSet<NavigationCamera>& f);
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // One step of the loop: follows the truck's yaw (easing by `dt`) and renders once.
    // False when there is no camera or no truck to follow.
    bool RenderOnce(float dt);

private:
    bool started_ = false;
    void StartLoop();
};

} // namespace game
