#pragma once
// The career soak: the game's own driver plays N deliveries in a row as fast as the machine
// runs the world, and the run checks its books after each one.
namespace platform {
class Runtime;
}

namespace app {

struct SoakOptions {
    int deliveries = 1;
    double frameSeconds = 1.0 / 30.0; // game time per frame (the physics keeps its own step)
    double maxGameSecondsPerDelivery = 3600;
};

// Loads the world, switches the autopilot on and runs until `deliveries` are done. Prints one
// line per delivery and the figures at the end; 0 when every check held, 1 otherwise.
int RunSoak(platform::Runtime& runtime, const SoakOptions& options);

} // namespace app
