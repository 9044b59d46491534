#pragma once
// Every component type content may name, registered by the program (and by tests and
// benchmarks, which are programs too) before any content is opened. Each subsystem
// registers its own types in its folder; these lists only say which subsystems there are.
// Safe to call twice.
namespace app {

// The runtime's components: colliders, UI, render, audio, input, vehicle, sky, rain, splines.
void RegisterPlatformComponents();
// The game's components, and the hooks through which the runtime asks the game.
void RegisterGameComponents();
// Both.
void RegisterAllComponents();

} // namespace app
