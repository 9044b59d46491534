#include "platform/render/ColorGrade.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
struct State {
    ColorGrade grade;
    uint64_t version = 1;
};
State& S() {
    static State s;
    return s;
}
float Finite01(float v) { return std::isfinite(v) ? Clamp01(v) : 0.0f; }
} // namespace

Vector3 ColorGrade::Apply(const Vector3& rgb) const {
    Vector3 c(Finite01(rgb.x), Finite01(rgb.y), Finite01(rgb.z));
    c *= exposure;
    // Lift raises the darks and leaves white where it is; gain scales the lights.
    c = c * gain + lift * (Vector3(1) - glm::min(c, Vector3(1)));
    c = (c - Vector3(pivot)) * contrast + Vector3(pivot);
    float luma = glm::dot(c, Vector3(0.2126f, 0.7152f, 0.0722f));
    c = Vector3(luma) + (c - Vector3(luma)) * saturation;
    return Vector3(Finite01(c.x), Finite01(c.y), Finite01(c.z));
}

ColorGrade::Affine ColorGrade::ToAffine() const {
    // Lift fading out: gain * x + lift * (1 - min(x, 1)) = (gain - lift) * x + lift + lift * max(x - 1, 0)
    // for x = exposure * c; then contrast round the pivot; then saturation, a matrix that
    // mixes each channel with the luminance.
    const Vector3 luma(0.2126f, 0.7152f, 0.0722f);
    glm::mat3 sat(saturation);
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) sat[col][row] += (1.0f - saturation) * luma[col];
    Affine a;
    const Vector3 slope = contrast * exposure * (gain - lift), aboveSlope = contrast * lift;
    a.linear = sat * glm::mat3(glm::vec3(slope.x, 0, 0), glm::vec3(0, slope.y, 0), glm::vec3(0, 0, slope.z));
    a.above = sat * glm::mat3(glm::vec3(aboveSlope.x, 0, 0), glm::vec3(0, aboveSlope.y, 0), glm::vec3(0, 0, aboveSlope.z));
    a.offset = sat * (contrast * lift + Vector3(pivot * (1.0f - contrast)));
    // max(exposure * c - 1, 0) is at most exposure - 1 in each channel.
    const float over = std::max(exposure - 1.0f, 0.0f);
    for (int row = 0; row < 3; ++row)
        a.aboveMost = std::max(a.aboveMost, over * (std::abs(a.above[0][row]) + std::abs(a.above[1][row]) +
                                                    std::abs(a.above[2][row])));
    return a;
}

const ColorGrade& ColorGrade::current() { return S().grade; }
uint64_t ColorGrade::version() { return S().version; }
void ColorGrade::Set(const ColorGrade& grade) {
    S().grade = grade;
    ++S().version;
}
void ColorGrade::Reset() { Set(ColorGrade()); }

} // namespace platform
