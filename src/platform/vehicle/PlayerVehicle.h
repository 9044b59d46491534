#pragma once
// The player's vehicle among the scene's vehicle controllers: the one on the object tagged
// "Player". Traffic and every other vehicle are never taken for it, whatever order they
// were made in; the dashboard, the touch controls, the cameras and the trailer all bind
// through this.
namespace platform {

class Drv_CarControllerV3;

// The active scene's controller on a "Player" object (one the player drives before one the
// AI drives, as while the truck parks itself), or null when there is none.
Drv_CarControllerV3* FindPlayerVehicle();

// Whether this controller is the player's vehicle (its object is tagged "Player").
bool IsPlayerVehicle(const Drv_CarControllerV3& controller);

} // namespace platform
