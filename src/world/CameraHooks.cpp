/*
 * Sets the camera controller's activation hook, which hands it the orbit mode and the stored
 * starting mode; controllers activated before the install miss both.
 */
#include "world/CameraHooks.h"

#include "platform/core/Log.h"
#include "platform/vehicle/VehicleCameraController.h"
#include "state/Prefs.h"
#include "world/CameraMouseOrbit.h"

using namespace platform;

namespace game {

void InstallCameraHooks() {
    VehicleCameraController::onActivated = [](VehicleCameraController& vcc) {
        if (auto* orbitMode = vcc.GetMode<CameraMouseOrbit>()) vcc.mouseOrbit = orbitMode;
        vcc.mode = StartCameraMode(static_cast<int>(vcc.m_cameraModes.size()), vcc.mode, true);
    };
}

int StartCameraMode(int modes, int fallback, bool report) {
    const int stored = Prefs::Camera();
    // With 3 modes, 0 to 2 are accepted; -1 or 3 gives the fallback.
    if (stored >= 0 && stored < modes) return stored;
    if (report) Log::Warning("camera: stored camera mode ", stored, " does not exist; starting in mode ", fallback);
    return fallback;
}

} // namespace game
