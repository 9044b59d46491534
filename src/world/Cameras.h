#pragma once
// The driving cameras: the three modes of the main camera's VehicleCameraController
// (0 the driver's seat, 1 orbiting behind the truck, 2 watching from the roadside) and
// the mirror cameras that draw into render textures at a fixed rate.
//
//   {"type": "CameraAttachTo"}, {"type": "CameraMouseOrbit", "distance": 10},
//   {"type": "CameraLookAt"}, {"type": "MirrorCamera"}
#include <limits>
#include <string>

#include "platform/content/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/input/Input.h"
#include "platform/render/LayerMask.h"
#include "platform/vehicle/VehicleCameraMode.h"

namespace platform {
class Camera;
class Drv_UIController;
struct RaycastHit;
} // namespace platform

namespace game {

// Follows the truck from behind; drag to look around, pinch or scroll to zoom. With a
// coupled trailer it pulls back while it looks along the trailer, so the trailer fits.
// The line of sight from the truck to the camera is kept clear of the ground and the
// buildings: when they are in the way, the camera comes in in front of them at once and
// eases back out once the way is free.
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
    void ReadInput();
    void Drag(const platform::Touch& touch);
    // Whether a hit is something the camera keeps out of (not the truck, its trailer or traffic).
    bool Blocks(const platform::RaycastHit& hit, const platform::Transform& followed) const;
    // The distance shown while an obstacle holds the camera in; infinite when none does.
    float pulledIn_ = std::numeric_limits<float>::infinity();
};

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
    void Look(const platform::Touch& touch);
};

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

// A mirror view: its (disabled) camera draws into its render texture every `shortWait`
// seconds while the object is active, rather than every frame.
class MirrorCamera : public platform::Component {
public:
    platform::Camera* cam = nullptr;
    float shortWait = 0.05f;

    static void Fields(platform::FieldSet<MirrorCamera>& f);
    void OnEnable() override;
    void OnDisable() override;
};

// Lets the camera controller start in the mode the player chose last.
void InstallCameraHooks();

// The camera mode the world starts in: the one the player chose last (Prefs.Camera) when it
// is one of `modes` modes, otherwise `fallback`. With `report`, an unusable stored value is
// said in the log; it stays stored until the player picks a camera.
int StartCameraMode(int modes, int fallback, bool report);

} // namespace game
