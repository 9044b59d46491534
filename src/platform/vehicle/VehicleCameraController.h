#pragma once
// The driving camera: switches between the camera modes on its object (components derived
// from VehicleCameraMode) and runs the active one each frame, following the vehicle.
//
//   {"type": "VehicleCameraController", "mode": 1}
//
// When it becomes active it binds `target` to the player's vehicle, collects the modes in
// their slot order, initialises each, activates `mode` and then lets the game have its say
// (onActivated, e.g. to restore the mode chosen last time). Each frame, after everything
// has moved, a changed `mode` deactivates the old mode and activates the new one, then the
// active mode moves the camera.
#include <functional>
#include <vector>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/vehicle/VehicleCameraMode.h"

namespace platform {

class VehicleCameraController : public Component {
public:
    int mode = 1;
    Ref<Transform> target;         // the vehicle
    Vector3 targetOffset{0};
    float z = 0;                   // handed to the modes' camera step
    std::vector<Ref<VehicleCameraMode>> m_cameraModes;
    Ref<VehicleCameraMode> mouseOrbit; // the mode in slot 1 (the orbit camera)

    // The game's part of the activation (runs last).
    static inline std::function<void(VehicleCameraController&)> onActivated;

    static void Fields(FieldSet<VehicleCameraController>& f);
    void OnEnable() override;
    void LateUpdate() override;

    // Advances to the next mode, back to 0 after the last; only while enabled.
    void NextCameraMode();
    // Binds the vehicle and rebuilds the modes, as on activation (after the truck changed).
    void Rebind();
    // The active mode, or null.
    VehicleCameraMode* CurrentMode() const;
    template <typename T> T* GetMode() const {
        for (auto& m : m_cameraModes)
            if (auto* t = dynamic_cast<T*>(m.get())) return t;
        return nullptr;
    }

private:
    void BindTarget();
    void CollectModes();
    int CheckedMode();
    int activeMode_ = -1;
    Ref<VehicleCameraMode> active_;
};

} // namespace platform
