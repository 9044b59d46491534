#pragma once
// The roadside camera mode (2) of the main camera's VehicleCameraController.
//
//   {"type": "CameraLookAt"}
#include <string>

#include "platform/content/FieldsFwd.h"
#include "platform/vehicle/VehicleCameraMode.h"

namespace platform {
class Camera;
} // namespace platform

namespace game {

// Watches the truck from where it stands; once the truck is far off it jumps ahead of
// it, beside the road, and watches it come past.
class CameraLookAt : public platform::VehicleCameraMode {
public:
    float damping = 6;
    float minFov = 10;
    float maxFov = 60;
    float fovSpeed = 20;
    float fovDamping = 4;
    bool autoFov = false;
    std::string fovAxis = "Mouse ScrollWheel";
    bool enableMovement = false;
    float movementSpeed = 2;
    float movementDamping = 5;
    std::string forwardAxis;
    std::string sidewaysAxis;
    std::string verticalAxis;
    platform::Camera* m_camera = nullptr;
    float m_fov = 0;
    float dist = 0;

    static void Fields(platform::FieldSet<CameraLookAt>& f);
    int ModeSlot() const override { return 2; }
    void Initialize(platform::Transform& self) override;
    void OnActivate(platform::Transform& self, platform::Transform* target,
                    const platform::Vector3& targetOffset) override;
    void OnDeactivate(platform::Transform& self, platform::Transform* target,
                      const platform::Vector3& targetOffset) override;
    void UpdateCamera(platform::Transform& self, platform::Transform* target, const platform::Vector3& targetOffset,
                      float z) override;
};

} // namespace game
