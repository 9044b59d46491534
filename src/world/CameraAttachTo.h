#pragma once
// The driver's-seat camera mode (0) of the main camera's VehicleCameraController.
//
//   {"type": "CameraAttachTo"}
#include "platform/content/FieldsFwd.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/input/Input.h"
#include "platform/render/LayerMask.h"
#include "platform/vehicle/VehicleCameraMode.h"

namespace platform {
class Drv_UIController;
} // namespace platform

namespace game {

// The driver's-seat view. While it is active the truck's exterior is not drawn, the cab
// interior with its own needles is shown, the flat dashboard makes room, cab sounds are
// quieter, the wiper motor is heard, sun shadows are off and the cab rides stiffer.
class CameraAttachTo : public platform::VehicleCameraMode {
public:
    platform::Ref<platform::Transform> attachTarget;
    bool isEditor = false;
    platform::Touch t;
    platform::Ref<platform::Drv_UIController> orbitArea;
    float m_orbitX = 0;
    float m_orbitY = 0;
    float zz = 0;
    float mx = 0;
    platform::Ref<platform::Transform> mirror;
    platform::LayerMask lm = platform::LayerMask::Nothing();

    static void Fields(platform::FieldSet<CameraAttachTo>& f);
    int ModeSlot() const override { return 0; }
    void Initialize(platform::Transform& self) override;
    void OnActivate(platform::Transform& self, platform::Transform* target,
                    const platform::Vector3& targetOffset) override;
    void OnDeactivate(platform::Transform& self, platform::Transform* target,
                      const platform::Vector3& targetOffset) override;
    void UpdateCamera(platform::Transform& self, platform::Transform* target, const platform::Vector3& targetOffset,
                      float z) override;

private:
    // The flat fuel and damage rings make room for the cab's own dials while inside.
    void PlaceGauges(bool insideCab);
    struct GaugeHome {
        platform::Vector2 position{0};
        platform::Vector3 scale{1};
        bool known = false;
    } gaugeHome_[2];
    void Look(const platform::Touch& touch);
};

} // namespace game
