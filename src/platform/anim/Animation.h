#pragma once
// Canned clips played on the object: each clip moves the object's local position, turn and
// size along curves over its length, relative to where the object stood when it started
// (so a clip can be played from anywhere), and puts the object back at the end.
//
//   {"type": "Animation", "clips": [{"name": "Fire", "length": 1.2,
//      "positionY": {"keys": [{"time": 0, "value": 0}, {"time": 0.6, "value": 0.5}, {"time": 1.2, "value": 0}]},
//      "rotationY": {"keys": [...]}, "scale": {"keys": [...]}}]}
//
// Curves left empty leave their channel alone; a clip with no length or a length that is not
// a positive number is still (one log line) and is never playing.
#include <string>
#include <vector>

#include "platform/anim/AnimationCurve.h"
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

struct AnimationClip {
    std::string name;
    float length = 1.0f;
    AnimationCurve positionX, positionY, positionZ; // metres, added to the start position
    AnimationCurve rotationX, rotationY, rotationZ; // degrees, turned from the start rotation
    AnimationCurve scale;                           // a factor of the start size
    static void Fields(FieldSet<AnimationClip>& f);
};

class Animation : public Component {
public:
    std::vector<AnimationClip> clips;

    static void Fields(FieldSet<Animation>& f);
    void Update() override;
    void OnDisable() override;

    // Starts the clip of that name from its beginning; false (one log line) when there is
    // none or it cannot play.
    bool Play(const std::string& name);
    void Stop();
    bool isPlaying() const { return playing_ >= 0; }
    const std::string& playingName() const;
    // Advances the playing clip by `dt` seconds (Update does it with the frame time).
    void Advance(float dt);

private:
    void Pose(const AnimationClip& c, float t);
    int playing_ = -1;
    float time_ = 0;
    Vector3 startPos_{0};
    Quaternion startRot_{1, 0, 0, 0};
    Vector3 startScale_{1};
};

} // namespace platform
