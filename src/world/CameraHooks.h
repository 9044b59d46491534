#pragma once
// How the driving cameras (CameraAttachTo, CameraMouseOrbit, CameraLookAt) meet the vehicle
// package's camera controller.

namespace game {

// Lets the camera controller start in the mode the player chose last.
void InstallCameraHooks();

} // namespace game
