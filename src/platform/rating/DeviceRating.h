#pragma once
// How fast this machine is, as one number: higher for faster devices. The welcome menu
// picks the first graphics quality from it.
//
// A measurement takes a few hundred milliseconds: the renderer draws a fixed scene of
// lit boxes off-screen, and the CPU steps a fixed physics world of falling boxes; each
// half gives up to 10 points. Without a GPU (headless) the render half cannot be
// measured and counts as much as the CPU half, so a score is still given.
//
// The score is kept in the plain store under "DeviceScore", so later starts do not
// measure again. A kept score that is not a finite number in 0..20 is measured afresh
// (said once in the log) and replaced.
#include <functional>
#include <string_view>

namespace platform {

class DeviceRating {
public:
    static constexpr std::string_view kScoreKey = "DeviceScore";
    static constexpr float kMaxScore = 20.0f;

    struct Result {
        float cpu = 0; // 0..10
        float gpu = 0; // 0..10; the CPU half again when nothing could be drawn
        bool gpuMeasured = false;
        double milliseconds = 0;  // wall time of the whole measurement
        double physicsStepMs = 0; // what one step of the fixed world took
        double drawMs = 0;        // what one picture of the fixed scene took
        float total() const { return cpu + gpu; }
    };

    // Measures now (never cached); throws only for faults of the runtime itself.
    static Result Measure();

    // The total score: the cached one, or a fresh measurement that is then cached.
    static float TotalScore();

    // Tests put a fixed measurement in its place (null restores the real one).
    static void SetMeasurer(std::function<Result()> measurer);

    // Quality classes by score: low up to 12, medium above 12 up to 16 (exclusive),
    // high from 16. Scores between 15 and 16 count as medium: a machine that nearly
    // made high still has more headroom than a low one.
    enum class Class { Low = 0, Medium = 1, High = 2 };
    static Class Classify(float score);
};

} // namespace platform
