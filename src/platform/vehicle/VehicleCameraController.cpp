/*
 * Keeps one camera mode active and hands it the camera's transform and the vehicle's each frame.
 * Rebind() builds the whole state: target, sorted modes, active mode. After that `mode` is only a
 * request, which LateUpdate compares with activeMode_ to carry out the switch. Code that writes
 * `mode`, NextCameraMode() included, therefore needs no activation calls of its own.
 */
#include "platform/vehicle/VehicleCameraController.h"

#include <algorithm>

#include "platform/content/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/vehicle/Drv_CarControllerV3.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "platform/vehicle/VehicleCameraMode.h"

namespace platform {

void VehicleCameraController::Fields(FieldSet<VehicleCameraController>& f) {
    f("mode", &VehicleCameraController::mode)("target", &VehicleCameraController::target);
    f("targetOffset", &VehicleCameraController::targetOffset)("z", &VehicleCameraController::z);
    f.Method("NextCameraMode", &VehicleCameraController::NextCameraMode);
}

void VehicleCameraController::BindTarget() {
    // When no player vehicle is found, the previous target stays in place.
    if (Drv_CarControllerV3* found = FindPlayerVehicle()) target = &found->transform();
}

void VehicleCameraController::CollectModes() {
    std::vector<VehicleCameraMode*> modes = gameObject().GetComponents<VehicleCameraMode>();
    // Slots -1, 1, 0, -1 sort to 0, 1, -1, -1. Two negative slots compare as equal, and the stable
    // sort then keeps their order on the object.
    std::stable_sort(modes.begin(), modes.end(), [](VehicleCameraMode* a, VehicleCameraMode* b) {
        const int sa = a->ModeSlot(), sb = b->ModeSlot();
        if ((sa < 0) != (sb < 0)) return sa >= 0; // placed ones first
        return sa >= 0 && sa < sb;
    });
    m_cameraModes.assign(modes.begin(), modes.end());
    // Taken by position in the sorted list, and null with fewer than two modes.
    mouseOrbit = modes.size() > 1 ? modes[1] : nullptr;
}

// Returns an index that is valid for m_cameraModes, or -1 when the list is empty, in which case
// `mode` is left untouched.
int VehicleCameraController::CheckedMode() {
    const int n = static_cast<int>(m_cameraModes.size());
    if (n == 0) return -1;
    if (mode < 0 || mode >= n) {
        // With three modes a request for 7 becomes 1; with a single mode it becomes 0.
        const int fallback = std::min(1, n - 1);
        Log::Warning("vehicle: camera mode ", mode, " does not exist (", n, " modes); mode ", fallback, " is used");
        // Storing the corrected value makes it match activeMode_ afterwards, so LateUpdate does
        // not switch and warn again every frame.
        mode = fallback;
    }
    return mode;
}

void VehicleCameraController::Rebind() {
    // Must come before BindTarget(), so that the old mode is closed with the target it was running
    // with.
    if (active_) active_->OnDeactivate(transform(), target.get(), targetOffset);
    active_ = nullptr;
    BindTarget();
    CollectModes();
    for (auto& m : m_cameraModes)
        if (m) m->Initialize(transform());
    activeMode_ = CheckedMode();
    if (activeMode_ >= 0) {
        active_ = m_cameraModes[static_cast<size_t>(activeMode_)];
        if (active_) active_->OnActivate(transform(), target.get(), targetOffset);
    }
    // If the callback changes `mode`, the next LateUpdate carries out that switch.
    if (onActivated) onActivated(*this);
}

void VehicleCameraController::OnEnable() { Rebind(); }

VehicleCameraMode* VehicleCameraController::CurrentMode() const { return active_.get(); }

void VehicleCameraController::NextCameraMode() {
    if (!enabled()) return;
    const int n = static_cast<int>(m_cameraModes.size());
    mode = n > 0 ? (mode + 1) % n : 0;
}

void VehicleCameraController::LateUpdate() {
    // Modes added after the controller woke up are taken in as on activation.
    if (m_cameraModes.empty()) {
        if (gameObject().GetComponent<VehicleCameraMode>()) Rebind();
    } else if (!target) {
        // Tried again each frame until a vehicle turns up; the active mode is still updated
        // meanwhile, with a null target.
        BindTarget();
    }
    if (mode != activeMode_) {
        if (active_) active_->OnDeactivate(transform(), target.get(), targetOffset);
        active_ = nullptr;
        activeMode_ = CheckedMode();
        if (activeMode_ >= 0) {
            active_ = m_cameraModes[static_cast<size_t>(activeMode_)];
            if (active_) active_->OnActivate(transform(), target.get(), targetOffset);
        }
    }
    if (VehicleCameraMode* m = active_.get()) m->UpdateCamera(transform(), target.get(), targetOffset, z);
}

} // namespace platform
