#pragma once
// How the driving cameras (CameraAttachTo, CameraMouseOrbit, CameraLookAt) meet the vehicle
// package's camera controller.

namespace game {

// Lets the camera controller start in the mode the player chose last.
void InstallCameraHooks();

// The camera mode the world starts in: the one the player chose last (Prefs.Camera) when it
// is one of `modes` modes, otherwise `fallback`. With `report`, an unusable stored value is
// said in the log; it stays stored until the player picks a camera.
int StartCameraMode(int modes, int fallback, bool report);

} // namespace game
