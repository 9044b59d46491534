#pragma once
// The orbiting camera mode (1) of the main camera's VehicleCameraController.
//
//   {"type": "CameraMouseOrbit", "distance": 10}
#include "platform/content/FieldsFwd.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/input/Input.h"
#include "platform/vehicle/VehicleCameraMode.h"

namespace platform {
class Drv_UIController;
} // namespace platform

namespace game {

// Follows the truck from behind; drag to look around, pinch or scroll to zoom. With a
// coupled trailer it pulls back while it looks along the trailer, so the trailer fits.
class CameraMouseOrbit : public platform::VehicleCameraMode {
public:
    float distance = 10;
    float minVerticalAngle = -20;
    float maxVerticalAngle = 80;
    float horizontalSpeed = 5;
    float verticalSpeed = 2.5f;
    float orbitDamping = 4;
    float minDistance = 5;
    float maxDistance = 50;
    float distanceSpeed = 10;
    float distanceDamping = 4;
    float m_orbitX = 0;
    float m_orbitY = 15;
    float m_orbitDistance = 0;
    bool orbit = true;
    float wantedYawRotationAngle = 0;
    float orjYlimit = 0;
    float x = 0;
    float y = 0;
    platform::Quaternion CurrentRotation{1, 0, 0, 0};
    platform::Ref<platform::Drv_UIController> orbitArea;
    bool isEditor = false;
    float _horizontalSpeed = 0;
    float _verticalSpeed = 0;
    float trailerMinDistance = 15;
    bool isTrailerAttached = true;
    float _distance = 0;
    platform::Ref<platform::Transform> trailer;
    platform::Touch t;

    static void Fields(platform::FieldSet<CameraMouseOrbit>& f);
    int ModeSlot() const override { return 1; }
    void Initialize(platform::Transform& self) override;
    void UpdateCamera(platform::Transform& self, platform::Transform* target, const platform::Vector3& targetOffset,
                      float z) override;

    // Picks up the coupled trailer (or its absence); called after every change of coupling.
    void SetTrailer();
    // The drag sensitivities for a render scale (1 = full resolution).
    void ApplyResolution(float res);

private:
    void ReadInput();
    void Drag(const platform::Touch& touch);
};

} // namespace game
