#pragma once
// Plays the light on its object along two curves: its intensity and its range over the
// seconds since StartAnimating, then switches it off after the intensity curve's last key
// (a blink, a flash of an effect).
//
//   {"type": "AnimateLight", "intensity": {"keys": [{"time": 0, "value": 3}, {"time": 0.5, "value": 0}]},
//    "range": {"keys": [{"time": 0, "value": 8}]}}
//
// A curve without keys, or with keys that are not numbers, leaves the light as it is
// (one log line) and the routine ends at once.
#include "platform/anim/AnimationCurve.h"
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace game {

class AnimateLight : public platform::Component {
public:
    platform::AnimationCurve intensity;
    platform::AnimationCurve range;
    float animationLength = 0;
    float startTime = 0;

    static void Fields(platform::FieldSet<AnimateLight>& f);
    // Starts (or restarts) the animation as a routine of this component.
    void StartAnimating();
    bool playing() const { return playing_; }

private:
    platform::Routine Animate();
    bool playing_ = false;
};

} // namespace game
