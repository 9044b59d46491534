/*
 * Turns a list of keys into a value at any time. Check drops unusable keys and sorts the rest;
 * Evaluate then finds the two keys around the time by binary search and blends them, and so relies
 * on Check having run on keys given out of order.
 */
#include "platform/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "platform/content/Fields.h"
#include "platform/core/Log.h"

namespace platform {

void Keyframe::Fields(FieldSet<Keyframe>& f) {
    f("time", &Keyframe::time)("value", &Keyframe::value)("inTangent", &Keyframe::inTangent)(
        "outTangent", &Keyframe::outTangent);
}

void AnimationCurve::Fields(FieldSet<AnimationCurve>& f) { f("keys", &AnimationCurve::keys); }

float AnimationCurve::Evaluate(float t) const {
    if (keys.empty() || std::isnan(t)) return keys.empty() ? 0.0f : keys.front().value;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // The time now lies strictly between the first and last keys, so in sorted keys the search
    // finds neither the beginning nor the end, and `next - 1` exists.
    auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Keyframe& k) { return x < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float span = b.time - a.time;
    if (!(span > 0)) return b.value;
    const float s = (t - a.time) / span;
    const float s2 = s * s, s3 = s2 * s;
    // Hermite basis; the slopes are per second, so they scale with the span.
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    const float outSlope = std::isfinite(a.outTangent) ? a.outTangent : 0.0f;
    const float inSlope = std::isfinite(b.inTangent) ? b.inTangent : 0.0f;
    // Keys (0.1, 2) and (0.5, 0) with flat slopes at t = 0.3 give s = 0.5, both value weights 0.5,
    // and so 1.
    return h00 * a.value + h10 * span * outSlope + h01 * b.value + h11 * span * inSlope;
}

bool AnimationCurve::Check(const std::string& owner) {
    const size_t before = keys.size();
    // This must come before the sort, because a NaN time has no place in an ordering.
    std::erase_if(keys, [](const Keyframe& k) { return !std::isfinite(k.time) || !std::isfinite(k.value); });
    // Stable, so keys sharing a time keep their given order and can make a jump: values 0 then 5
    // at one time lead up to 0 and go on from 5.
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    if (keys.size() == before) return true;
    Log::Warning(owner, ": ", before - keys.size(), " curve key(s) with a time or value that is not a number left out");
    return false;
}

} // namespace platform
