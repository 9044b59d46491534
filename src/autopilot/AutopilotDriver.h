#pragma once
// The game's own driver, without scene objects: given where the truck is and how fast it
// goes, it follows a path (a polyline on the ground, driven forwards or backwards) with
// pure-pursuit steering, picks its speed from the bends ahead and the end of the path, and
// keeps the traffic package's safe gap to the vehicle ahead. What it decides is pedal and
// wheel positions, as a player's hands and feet would; the scene component (`Autopilot`)
// reads the world into `Sense` and presses the controls with what comes out.
//
// A step allocates nothing and reads at most the bends of the next `kPreview` metres.
#include <limits>
#include <vector>

#include "platform/core/Math.h"
#include "platform/traffic/TrafficSim.h"

namespace game {

class AutopilotDriver {
public:
    struct Sense {
        platform::Vector3 rearAxle{0}; // the truck's rear axle, the point that follows the path
        platform::Vector3 forward{0, 0, 1}; // the truck's nose, horizontal unit
        float speed = 0;                // m/s along its direction of travel, not negative
        float wheelbase = 4;            // metres
        float lock = 38;                // degrees the front wheels turn at full steer now
        float dt = 1.0f / 60.0f;
        // The vehicle ahead in the truck's lane: bumper-to-bumper gap and its speed.
        float leaderGap = std::numeric_limits<float>::infinity();
        float leaderSpeed = 0;
    };
    struct Controls {
        float gas = 0, brake = 0; // 0..1 pedal depths
        float steer = 0;          // -1 left .. 1 right, share of the lock
        bool handbrake = false;   // held once stopped at the end
    };

    static constexpr float kSpacing = 2.0f;   // metres between the path's points after resampling
    static constexpr float kPreview = 220.0f; // metres of bends read ahead for the speed

    platform::TrafficDriverModel model;
    float lateralAcceleration = 0.9f; // m/s² allowed in bends (a loaded semi tips over near 3)
    float stopDeceleration = 1.2f;    // m/s² planned for stopping at the path's end
    float bendDeceleration = 1.0f;    // m/s² planned for slowing ahead of a bend

    // A new path (x, z on the ground), driven backwards when `reverse`, at most `cruise` m/s,
    // arriving at `endSpeed` (0: stop at its end). Points closer than a few centimetres merge.
    // `limits`, when given, holds a speed limit (m/s) for the stretch from each point on.
    void SetPath(const std::vector<platform::Vector2>& points, bool reverse, float cruise, float endSpeed = 0,
                 const std::vector<float>* limits = nullptr);
    void Clear();
    bool HasPath() const { return points_.size() >= 2; }
    bool reverse() const { return reverse_; }
    void SetCruise(float cruise) { cruise_ = cruise; }

    Controls Step(const Sense& s);

    // Distance along the path from the truck's projection to its end.
    float DistanceLeft() const { return HasPath() ? cumulative_.back() - s_ : 0.0f; }
    // How far the truck's rear axle is off the path, metres (right +).
    float crossTrack() const { return crossTrack_; }
    float targetSpeed() const { return target_; }
    // The end was reached: within a metre of it (or past it) and stopped, or rolling on at
    // its end speed.
    bool Finished() const { return finished_; }
    const std::vector<platform::Vector2>& points() const { return points_; }

    // The speed a bend of curvature k (1/m) allows.
    float BendSpeed(float k) const;

private:
    void Project(const platform::Vector2& p);
    platform::Vector2 PointAt(float s) const;

    std::vector<platform::Vector2> points_;
    std::vector<float> cumulative_;
    std::vector<float> bendSpeed_; // per point: what the bend there allows
    bool reverse_ = false;
    float cruise_ = 20, endSpeed_ = 0;
    size_t segment_ = 0;
    float s_ = 0, crossTrack_ = 0, target_ = 0;
    float gasHold_ = 0; // the throttle the road's load has needed (an integral part)
    float steer_ = 0;
    bool finished_ = false;
};

} // namespace game
