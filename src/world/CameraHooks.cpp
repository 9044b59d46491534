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
        const int stored = Prefs::Camera();
        const int n = static_cast<int>(vcc.m_cameraModes.size());
        if (stored >= 0 && stored < n) {
            vcc.mode = stored;
        } else {
            // Left in the stored value until the player picks a camera.
            Log::Warning("camera: stored camera mode ", stored, " does not exist; starting in mode ", vcc.mode);
        }
    };
}

} // namespace game
