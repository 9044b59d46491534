/*
 * Registers the lane, car and spawner components under the type names by which world content
 * refers to them.
 */
#include "platform/content/ComponentRegistry.h"
#include "platform/traffic/TrafficCar.h"
#include "platform/traffic/TrafficLane.h"
#include "platform/traffic/TrafficSpawner.h"

namespace platform {

void RegisterTrafficComponents() {
    RegisterComponent<TrafficLane>("TrafficLane");
    RegisterComponent<TrafficCar>("TrafficCar");
    RegisterComponent<TrafficSpawner>("TrafficSpawner");
}

} // namespace platform
