#pragma once
// The picture's colour grade: how the drawn frame's colours are turned into the ones shown
// when colour grading is on. The grade is a function of the colour alone: a tone curve
// (exposure, lift, gain, contrast) and a saturation, which the GPU works out once a pixel in
// the pass that shows the frame.
//
// The defaults are the game's own look: a touch of warmth in the highlights and of blue in
// the shadows, a little more contrast round the middle and a little more colour, so the
// countryside reads late-afternoon rather than flat noon.
#include <cstdint>

#include "platform/core/Math.h"

namespace platform {

struct ColorGrade {
    float exposure = 1.04f; // multiplies the colour first
    float contrast = 1.14f; // around `pivot`; 1 leaves it
    float pivot = 0.45f;
    float saturation = 1.15f;             // 1 leaves it, 0 is grey
    Vector3 lift{0.012f, 0.018f, 0.035f}; // added to the shadows, fading out towards white
    Vector3 gain{1.05f, 1.0f, 0.92f};     // multiplies the highlights

    // The graded colour of `rgb` (each 0..1); the result is 0..1.
    Vector3 Apply(const Vector3& rgb) const;

    // The same grade as the GPU works it out, in fewer steps: for `c` clamped to 0..1,
    // Apply(c) = clamp(linear * c + offset + above * max(exposure * c - 1, 0)). Every step of
    // the curve is straight but for the lift fading out at white, which the last term
    // mends where the exposure takes a colour past white; `aboveMost` is the most that term
    // adds to any channel (0 unless the exposure is over 1).
    struct Affine {
        glm::mat3 linear{1.0f}, above{0.0f};
        Vector3 offset{0.0f};
        float aboveMost = 0;
    };
    Affine ToAffine() const;

    // The grade the frame is drawn with; `version` changes when it is replaced.
    static const ColorGrade& current();
    static uint64_t version();
    static void Set(const ColorGrade& grade);
    static void Reset();
};

} // namespace platform
