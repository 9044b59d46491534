#pragma once
// A curve of values over time, as scene content gives it: keys at times with a value and
// the slopes either side, eased between them as a cubic (Hermite) spline.
//
//   {"keys": [{"time": 0, "value": 0}, {"time": 0.1, "value": 2, "inTangent": 0, "outTangent": 0},
//             {"time": 0.5, "value": 0}]}
//
// Before the first key and after the last the curve holds the end value. A curve with no
// keys reads 0 everywhere; keys out of time order are sorted when the curve is checked
// (Check), and keys whose time or value is not a number are dropped there with one log line.
#include <string>
#include <vector>

#include "platform/content/FieldsFwd.h"

namespace platform {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
    static void Fields(FieldSet<Keyframe>& f);
};

struct AnimationCurve {
    std::vector<Keyframe> keys;
    static void Fields(FieldSet<AnimationCurve>& f);

    float Evaluate(float t) const;
    // The time of the last key (0 without keys).
    float Length() const { return keys.empty() ? 0.0f : keys.back().time; }
    // Sorts the keys and drops those that are not numbers; false (and one log line naming
    // `owner`) when any was dropped.
    bool Check(const std::string& owner);
};

} // namespace platform
