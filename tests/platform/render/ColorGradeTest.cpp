// The colour grade in the few steps the GPU takes gives what the curve itself gives.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/render/ColorGrade.h"

using namespace platform;

namespace {

TEST(ColorGradeAffine, GivesTheCurveForEveryColour) {
    ColorGrade mono, strong, flat;
    mono.saturation = 0;
    strong.exposure = 1.6f, strong.lift = {0.3f, 0.1f, 0.0f}, strong.gain = {0.8f, 1.2f, 1.0f};
    strong.contrast = 1.5f, strong.saturation = 1.8f;
    flat.exposure = 0.7f, flat.contrast = 0.6f, flat.pivot = 0.2f;
    const ColorGrade grades[] = {ColorGrade(), mono, strong, flat};
    for (size_t g = 0; g < std::size(grades); ++g) {
        SCOPED_TRACE("grade " + std::to_string(g));
        const ColorGrade& grade = grades[g];
        const ColorGrade::Affine a = grade.ToAffine();
        float worst = 0, worstWithout = 0;
        for (int r = 0; r <= 10; ++r)
            for (int gr = 0; gr <= 10; ++gr)
                for (int b = 0; b <= 10; ++b) {
                    const Vector3 c(0.1f * r, 0.1f * gr, 0.1f * b);
                    const Vector3 above = glm::max(grade.exposure * c - Vector3(1), Vector3(0));
                    const Vector3 want = grade.Apply(c);
                    const Vector3 got = glm::clamp(a.linear * c + a.offset + a.above * above, Vector3(0), Vector3(1));
                    const Vector3 without = glm::clamp(a.linear * c + a.offset, Vector3(0), Vector3(1));
                    for (int k = 0; k < 3; ++k) {
                        worst = std::max(worst, std::abs(got[k] - want[k]));
                        worstWithout = std::max(worstWithout, std::abs(without[k] - want[k]));
                    }
                }
        EXPECT_LT(worst, 1e-5f);
        // Leaving the term for colours past white out is off by no more than it says.
        EXPECT_LE(worstWithout, a.aboveMost + 1e-5f);
        if (grade.exposure <= 1) {
            EXPECT_EQ(a.aboveMost, 0.0f);
        }
    }
    // The game's own grade needs no mending past white: under half an 8-bit step.
    EXPECT_LT(ColorGrade().ToAffine().aboveMost, 0.5f / 255.0f);
}

} // namespace
