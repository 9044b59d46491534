#pragma once
// The menu map's camera: the map is drawn without fog and under a flat ambient colour of its
// own; the world's fog and ambient colour are put back for the other cameras.
//
//   {"type": "MenuNavigationCamera", "bcolor": [0.8, 0.82, 0.85, 1]}   beside the Camera
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Camera.h"

namespace game {

class MenuNavigationCamera : public platform::Component, public platform::CameraRenderHooks {
public:
    bool revertFogState = false;
    platform::Color acolor{0, 0, 0, 1};
    platform::Color bcolor{0.8f, 0.8f, 0.8f, 1};

    static void Fields(platform::FieldSet<MenuNavigationCamera>& f);
    void OnPreRender() override;
    void OnPostRender() override;
};

} // namespace game
