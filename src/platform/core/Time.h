#pragma once
// Game time as the runtime hands it out. Nothing in the game reads the wall clock:
// the frame loop is handed the real elapsed time and sets these values.
#include <cstdint>

namespace platform {

class Time {
public:
    // Scaled, capped frame length; inside FixedUpdate it is the physics step length.
    static float deltaTime() { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static float timeScale() { return timeScale_; }
    static void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    // The physics step length. 0 runs no physics steps at all; a changed length
    // takes effect at the next step.
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static void SetFixedDeltaTime(float s) { fixedDeltaTime_ = s < 0 ? 0 : s; }
    static float maximumDeltaTime() { return maximumDeltaTime_; }
    static void SetMaximumDeltaTime(float s) { maximumDeltaTime_ = s; }
    // Scaled game time since start-up (fixed time inside FixedUpdate).
    static double time() { return inFixedStep_ ? fixedTime_ : time_; }
    static double fixedTime() { return fixedTime_; }
    static double unscaledTime() { return unscaledTime_; }
    static double realtimeSinceStartup() { return unscaledTime_; }
    static int64_t frameCount() { return frameCount_; }
    static bool inFixedTimeStep() { return inFixedStep_; }
    static int targetFrameRate() { return targetFrameRate_; }
    // True while the runtime is running a frame (as opposed to set-up between frames).
    static bool insideFrame() { return insideFrame_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // Everything back to start-up values (a new runtime, a new test).
    static void Reset();

private:
    friend class Runtime;
    friend class FrameClock;
    static inline float deltaTime_ = 0;
    static inline float unscaledDeltaTime_ = 0;
    static inline float timeScale_ = 1;
    static inline float fixedDeltaTime_ = 0.02f;
    static inline float maximumDeltaTime_ = 1.0f / 3.0f;
    static inline double time_ = 0;
    static inline double fixedTime_ = 0;
    static inline double unscaledTime_ = 0;
    static inline int64_t frameCount_ = 0;
    static inline bool inFixedStep_ = false;
    static inline bool insideFrame_ = false;
    static inline int targetFrameRate_ = -1;
};

inline void Time::Reset() {
    deltaTime_ = unscaledDeltaTime_ = 0;
    timeScale_ = 1;
    fixedDeltaTime_ = 0.02f;
    maximumDeltaTime_ = 1.0f / 3.0f;
    time_ = fixedTime_ = unscaledTime_ = 0;
    frameCount_ = 0;
    inFixedStep_ = false;
    insideFrame_ = false;
    targetFrameRate_ = -1;
}

} // namespace platform
