#pragma once
// The traffic itself, without scene objects: cars as positions on lanes, moved each step by
// the intelligent driver model (each car keeps its desired speed, a safe time gap to the car
// ahead and brakes comfortably), giving way at meeting places (a car takes a connector only
// when no car holds one that crosses it: first come, first served), changing lanes on
// multi-lane roads to overtake and back, and stopping for obstacles in its way (the player's
// truck, a wrecked car).
//
// Everything is sized once (`capacity` cars); a step allocates nothing, and its cost grows
// with the number of cars and the lanes they use.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/traffic/TrafficGraph.h"

namespace platform {

struct TrafficDriverModel {
    float maxAcceleration = 1.4f;    // m/s^2
    float comfortableBraking = 2.0f; // m/s^2
    float maxBraking = 9.0f;         // what the tyres give in an emergency
    float timeGap = 1.4f;            // seconds behind the car ahead
    float minimumGap = 2.5f;         // metres, bumper to bumper, when stopped
    float lookAhead = 160.0f;        // metres searched ahead for a leader
    float laneChangeTime = 3.0f;     // seconds to move across one lane
};

// Something in the road that is not a lane car: the player's truck and trailer, a wreck.
struct TrafficObstacle {
    Vector3 centre{0};
    Vector3 forward{0, 0, 1}; // unit, horizontal
    float halfLength = 3, halfWidth = 1.3f;
    Vector3 velocity{0};
};

struct TrafficCarState {
    bool active = false;
    bool stopped = false; // frozen where it is (a wreck): no lane, no model
    int lane = -1;
    float s = 0; // distance of the car's centre along its lane
    float v = 0;
    float a = 0;
    float length = 4.4f, width = 1.8f;
    float speedFactor = 1; // this driver's share of the speed limit
    uint32_t seed = 1;
    // The lanes ahead, chosen as the car comes near each end.
    static constexpr int kRoute = 4;
    int route[kRoute] = {-1, -1, -1, -1};
    int routeCount = 0;
    // Connectors held at meeting places (at most one ahead and one being left).
    int held[2] = {-1, -1};
    // When it first asked for the connector ahead (0: not asking); earlier askers go first.
    uint32_t ticket = 0;
    // Lane change: the lane being left and the sideways offset still to cover (right +).
    int fromLane = -1;
    float lateral = 0;
    float laneTimer = 0;  // seconds until the next lane-change thought
    float blockedFor = 0; // seconds stood behind an obstacle
    float stillFor = 0;   // seconds stood still, for whatever reason
    int signal = 0;       // -1 left, 1 right, 0 none
    bool braking = false;
};

class TrafficSim {
public:
    TrafficSim(const TrafficGraph& graph, int capacity);

    TrafficDriverModel model;

    // A new car at s on a lane; -1 when full or the lane is not drivable.
    int Add(int lane, float s, float v, float length, float width, uint32_t seed, float speedFactor = 1);
    void Remove(int slot);
    // Takes a car off its lane where it is (a wreck); it no longer moves or blocks lanes.
    void Stop(int slot);
    void Clear();

    // Advances every car by dt seconds; obstacles block the cars that drive into them.
    void Step(float dt, const TrafficObstacle* obstacles = nullptr, int obstacleCount = 0);

    int capacity() const { return static_cast<int>(cars_.size()); }
    int count() const { return count_; }
    const TrafficCarState& car(int slot) const { return cars_[static_cast<size_t>(slot)]; }
    TrafficCarState& car(int slot) { return cars_[static_cast<size_t>(slot)]; }
    const TrafficGraph& graph() const { return graph_; }

    // World pose of a car (centre at road height, facing along its lane).
    void Pose(int slot, Vector3& position, Vector3& forward) const;
    // Whether a new car of this length fits at s on a lane, `clearance` metres from any other.
    bool FreeAt(int lane, float s, float clearance) const;
    // Cars whose footprints overlap (each pair once), for checks.
    int CountOverlaps(float margin = 0.0f, std::vector<std::pair<int, int>>* pairs = nullptr) const;
    // The driver model's acceleration at speed v towards the desired speed v0, behind a
    // leader `gap` metres ahead (bumper to bumper) going at leaderSpeed; a gap of infinity
    // (or no leader) leaves only the free-road term. Other drivers (the game's own) use it too.
    static float IdmAcceleration(const TrafficDriverModel& m, float v, float v0, float gap, float leaderSpeed);
    // How many cars hold connector `lane` (for tests).
    int Holders(int lane) const { return holders_[static_cast<size_t>(lane)]; }

private:
    struct Entry {
        float s;
        int car;
    };
    struct Leader {
        float gap;
        float speed;
    };
    void BuildBuckets();
    void ExtendRoute(TrafficCarState& c);
    uint32_t Choose(TrafficCarState& c, int lane, size_t n) const;
    Leader FindLeader(int self, int lane, float s, float length, bool ownLane, int& denied);
    bool Acquire(int self, int lane);
    void Release(TrafficCarState& c, int lane);
    void ThinkLaneChange(int self, float dt, const Leader& ahead);
    bool GapsOk(int self, int lane, float s) const;
    bool ObstacleNear(int lane, float s, float ahead) const;
    float Idm(float v, float v0, const Leader& l) const;
    float DesiredSpeed(const TrafficCarState& c) const;
    const Entry* FirstAhead(int lane, float s, int self) const;

    const TrafficGraph& graph_;
    std::vector<TrafficCarState> cars_;
    int count_ = 0;
    // Cars per lane, sorted by s, rebuilt each step (one entry also on the lane a car is leaving).
    std::vector<int> laneStart_, laneFill_;
    std::vector<Entry> entries_;
    std::vector<int> holders_;
    std::vector<float> accel_;
    std::vector<float> maxAdvance_;
    std::vector<uint8_t> laneChanged_;
    // Per connector: the earliest ticket of a car kept waiting for it, this step and the last.
    std::vector<uint32_t> waitingNow_, waitingBefore_;
    uint32_t tickets_ = 0;
    const TrafficObstacle* obstacles_ = nullptr;
    int obstacleCount_ = 0;
};

} // namespace platform
