#pragma once
// The orbiting camera mode (1) of the main camera's VehicleCameraController.
//
//   {"type": "CameraMouseOrbit", "distance": 10}
#include <limits>
#include <vector>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/LayerMask.h"
#include "platform/vehicle/VehicleCameraMode.h"

namespace platform {
class Drv_UIController;
struct RaycastHit;
} // namespace platform

namespace game {

// Follows the truck from behind; drag to look around, pinch or scroll to zoom. With a
// coupled trailer it pulls back while it looks along the trailer, so the trailer fits.
// The line of sight from the truck to the camera is kept clear of the ground and the
// buildings: the ground behind the truck is a floor under the pitch, and whatever else is in
// the way brings the camera in at once; it eases back out once the way is free.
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
    // What the camera keeps out of (static and kinematic colliders on these layers; moving
    // bodies such as the truck, its trailer and traffic never push it), and how far from
    // them it stays, which keeps its near plane out of them too.
    platform::LayerMask obstacleLayers = platform::LayerMask(~(1u << 2)); // every layer but "Ignore Raycast"
    float obstacleClearance = 0.4f;

    static void Fields(platform::FieldSet<CameraMouseOrbit>& f);
    int ModeSlot() const override { return 1; }
    void OnActivate(platform::Transform& self, platform::Transform* target,
                    const platform::Vector3& targetOffset) override;
    void Initialize(platform::Transform& self) override;
    void UpdateCamera(platform::Transform& self, platform::Transform* target, const platform::Vector3& targetOffset,
                      float z) override;

    // Picks up the coupled trailer (or its absence); called after every change of coupling.
    void SetTrailer();
    // The drag sensitivities for a render scale (1 = full resolution).
    void ApplyResolution(float res);

    // How far back from `pivot` along `back` the camera can stand with its line of sight
    // clear of obstacles (at most `wanted`); `followed` and moving bodies do not count.
    float ClearDistance(const platform::Vector3& pivot, const platform::Quaternion& rotation, float wanted,
                        const platform::Transform& followed) const;
    // The lowest pitch (degrees) at which the camera, `back` behind `followed` at this yaw,
    // stays above the ground there; -90 where there is no ground to rest on.
    float GroundPitchFloor(const platform::Transform& followed, float yaw, float back) const;

private:
    mutable std::vector<platform::RaycastHit> hits_; // the line-of-sight casts', kept for their capacity
    void ReadInput();
    void Drag(const platform::Touch& touch);
    // Whether a hit is something the camera keeps out of (not the truck, its trailer or traffic).
    bool Blocks(const platform::RaycastHit& hit, const platform::Transform& followed) const;
    // The distance shown while an obstacle holds the camera in; infinite when none does.
    float pulledIn_ = std::numeric_limits<float>::infinity();
};

} // namespace game
