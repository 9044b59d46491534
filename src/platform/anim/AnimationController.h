#pragma once
// An animation controller: what an Animator plays. The game's animations are steady
// turns (wheels, fans, beacons), so a controller is one turn about a local axis:
//
//   content/resources/Animations/WheelSpin.json
//   {"asset": "AnimationController", "axis": [1, 0, 0], "degreesPerSecond": 540}
//
// A controller whose axis is zero or not finite, or whose rate is not finite, is a
// content error naming the file.
#include <memory>
#include <string>

#include "platform/core/Math.h"

namespace platform {

struct AnimationController {
    std::string name;
    Vector3 axis{1, 0, 0}; // unit length once loaded
    float degreesPerSecond = 360;
};

using AnimationControllerRef = std::shared_ptr<const AnimationController>;

// Registers the "AnimationController" asset kind and the Animator component.
void RegisterAnimComponents();

} // namespace platform
