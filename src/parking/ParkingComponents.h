#pragma once
// Registers the parking mode's component types (safe to call twice).
namespace game {
void RegisterParkingComponents();
}
