#pragma once
// The game's own driver, without scene objects: given where the truck is and how fast it
// goes, it follows a path (a polyline on the ground, driven forwards or backwards) with
// pure-pursuit steering, picks its speed from the bends ahead and the end of the path, and
// keeps the traffic package's safe gap to the vehicle ahead. What it decides is pedal and
// wheel positions, as a player's hands and feet would; the scene component (`Autopilot`)
// reads the world into `Sense` and presses the controls with what comes out.
//
// On a highway it overtakes a slower vehicle ahead when the lane to its left is clear behind
// and ahead: the left signal, over into the fast lane, past, the right signal, back. It
// never moves over into a vehicle: the lane it moves into is watched until it is there.
//
// A step allocates nothing and reads at most the bends of the next `kPreview` metres.
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/core/Math.h"
#include "platform/traffic/TrafficSim.h"

namespace game {

class AutopilotDriver {
public:
    // A vehicle of the traffic near the truck (on the ground: x, z).
    struct Vehicle {
        platform::Vector2 position{0};     // its middle
        platform::Vector2 forward{0, 1};   // unit
        float speed = 0;                   // m/s along its forward
        float length = 4.4f;
    };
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
        // The traffic round the truck; the driver finds the vehicle ahead in its lane (along
        // the path, round bends) and watches the lane beside it.
        const Vehicle* traffic = nullptr;
        size_t trafficCount = 0;
    };
    // Where an overtaking stands.
    enum class Pass : uint8_t { None, SignalOut, Out, Passing, SignalBack, Back };
    struct Controls {
        float gas = 0, brake = 0; // 0..1 pedal depths
        float steer = 0;          // -1 left .. 1 right, share of the lock
        bool handbrake = false;   // held once stopped at the end
        int signal = 0;           // the turn signal wanted: -1 left, 1 right, 0 off
    };

    static constexpr float kSpacing = 2.0f;   // metres between the path's points after resampling
    static constexpr float kPreview = 220.0f; // metres of bends read ahead for the speed
    static constexpr float kLaneWidth = 3.6f;  // a highway lane, centre to centre
    static constexpr float kFrontAhead = 6.0f; // the cab's front, ahead of the rear axle
    static constexpr float kRearBehind = 13.0f; // the trailer's tail, behind the rear axle
    static constexpr float kSignalSeconds = 2.0f; // blinking before moving over

    platform::TrafficDriverModel model;
    float lateralAcceleration = 0.9f; // m/s² allowed in bends (a loaded semi tips over near 3)
    float stopDeceleration = 1.2f;    // m/s² planned for stopping at the path's end
    float bendDeceleration = 1.0f;    // m/s² planned for slowing ahead of a bend

    // A loaded semi brakes far worse than a car: it keeps more room to the vehicle ahead.
    AutopilotDriver();

    // A new path (x, z on the ground), driven backwards when `reverse`, at most `cruise` m/s,
    // arriving at `endSpeed` (0: stop at its end). Points closer than a few centimetres merge.
    // `limits`, when given, holds a speed limit (m/s) for the stretch from each point on;
    // `passing`, when given, says from which points on a lane to the left may be used to
    // overtake (a highway's fast lane, `kLaneWidth` to the left of the path).
    void SetPath(const std::vector<platform::Vector2>& points, bool reverse, float cruise, float endSpeed = 0,
                 const std::vector<float>* limits = nullptr, const std::vector<uint8_t>* passing = nullptr);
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
    Pass pass() const { return pass_; }
    // How far left of the path the truck is steered (0 in its lane, `kLaneWidth` passing).
    float laneShift() const { return shift_; }
    // The vehicle ahead in the truck's lane found by the last step: gap (infinite: none).
    float leaderGap() const { return leaderGap_; }

private:
    void Project(const platform::Vector2& p);
    platform::Vector2 PointAt(float s) const;
    platform::Vector2 DirectionAt(size_t i) const;
    // Where a vehicle lies against the path near the truck: metres along from the truck's
    // rear axle and metres right of the path; false when it is not near or (without `heading`,
    // which gets the cosine between its way and the path's) not going the path's way.
    bool Locate(const Vehicle& v, float& along, float& right, float* heading = nullptr) const;
    // Whether the path from here to `ahead` metres on lets the truck overtake.
    bool MayPass(float ahead) const;
    // No vehicle in the lane `right` metres right of the path between `from` and `to` metres
    // along (vehicle ends), nor one behind closing in faster than `closing` seconds allow.
    bool LaneClear(const Sense& s, float laneRight, float from, float to, float closingSeconds) const;
    void Overtake(const Sense& s, float leaderAlong, float leaderSpeed, float freeSpeed);

    std::vector<platform::Vector2> points_;
    std::vector<float> cumulative_;
    std::vector<float> bendSpeed_; // per point: what the bend there allows
    std::vector<uint8_t> passing_; // per point: a lane to the left to overtake in
    // This step's traffic against the path (sized to the traffic once; a step after the
    // first allocates nothing).
    struct Placed {
        bool near = false;
        float along = 0, right = 0, heading = 0, speed = 0, length = 0;
    };
    std::vector<Placed> placed_;
    bool reverse_ = false;
    float cruise_ = 20, endSpeed_ = 0;
    size_t segment_ = 0;
    float s_ = 0, crossTrack_ = 0, target_ = 0;
    float gasHold_ = 0; // the throttle the road's load has needed (an integral part)
    float steer_ = 0;
    bool finished_ = false;
    Pass pass_ = Pass::None;
    float shift_ = 0, passTimer_ = 0;
    float leaderGap_ = std::numeric_limits<float>::infinity();
};

} // namespace game
