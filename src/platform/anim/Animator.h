#pragma once
// Plays an animation controller on its object: each frame the object's local rotation
// turns by the controller's rate about its axis (scaled game time, so a paused game
// holds it; `speed` scales it, 0 stops it).
//
//   {"type": "Animator", "controller": "Animations/WheelSpin"}
//
// Code may hand a controller straight to `runtimeController` (a copy made at run time).
// A missing controller leaves the object still, with one log line.
#include <string>

#include "platform/anim/AnimationController.h"
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"

namespace platform {

class Animator : public Component {
public:
    std::string controller; // resource path
    float speed = 1.0f;
    AnimationControllerRef runtimeController;

    static void Fields(FieldSet<Animator>& f);
    void Awake() override;
    void Update() override;
    // Turns by `seconds` of the animation now (Update does it with the frame time).
    void Advance(float seconds);

private:
    bool warned_ = false;
};

} // namespace platform
