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

const ColorGrade& ColorGrade::current() { return S().grade; }
uint64_t ColorGrade::version() { return S().version; }
void ColorGrade::Set(const ColorGrade& grade) {
    S().grade = grade;
    ++S().version;
}
void ColorGrade::Reset() { Set(ColorGrade()); }

} // namespace platform
