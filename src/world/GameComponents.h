#pragma once
namespace game {
// Registers every game component with the content loader. Each subsystem adds its
// own registration call here.
void RegisterGameComponents();
} // namespace game
