#pragma once
// Pans and zooms the menu map: moves the map camera rig within limits that widen as the
// view zooms in, and sets the map camera's field of view. It sits on the map's picture
// ("Nav/RawImage"), takes pointer presses there, and switches the map camera on only while
// the picture is shown.
//
//   {"type": "OrbitMap", "NavCam": "Assets/MenuNavigation/NavRig/NavCam"}
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/EventSystem.h"

namespace platform {
class Transform;
class Camera;
} // namespace platform

namespace game {

class OrbitMap : public platform::Component, public platform::IPointerDownHandler, public platform::IPointerUpHandler {
public:
    float m_orbitX = 1039;
    float m_orbitY = -1065;
    float zoomFactor = 0;
    float MinX = 790;
    float MaxX = 1200;
    float MinY = -1500;
    float MaxY = -1245;
    float MinD = 40;
    float MaxD = 90;
    platform::Ref<platform::Transform> NavCam;
    bool clicked = false;
    float horizontalSpeed = 20;
    float verticalSpeed = 20;
    float distanceSpeed = 50;
    float distance = 70;

    static void Fields(platform::FieldSet<OrbitMap>& f);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnPointerDown(platform::PointerEventData&) override { clicked = true; }
    void OnPointerUp(platform::PointerEventData&) override { clicked = false; }

    // Clamps the view to its limits and moves the rig and the camera's field of view there.
    void SetOrbit();

private:
    platform::Camera* MapCamera() const;
};

} // namespace game
