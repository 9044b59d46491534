#pragma once
// The lanes that traffic drives, joined into a graph: where a point of a lane lies, which
// lanes follow it, which connectors of a meeting place cross each other, the shortest way
// from one lane to another, and spread points for placing new cars.
//
// Built once from the scene's `TrafficLane` components (or from lanes given in code, for
// tests); it never changes afterwards, so the simulation reads it without locks or copies.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class TrafficLane;

struct TrafficLaneInput {
    std::vector<Vector3> points;
    std::vector<int> next;
    int left = -1, right = -1;
    float speedLimit = 13.9f;
    int junction = -1;
    int turn = 0;
};

struct TrafficLaneData {
    std::vector<Vector3> points;
    std::vector<float> distance; // distance along the lane at each point
    float length = 0;
    std::vector<int> next;
    int left = -1, right = -1;
    float speedLimit = 13.9f;
    int junction = -1;
    int turn = 0;
    // Connectors of the same meeting place that a car on this one must not meet.
    std::vector<int> conflicts;
};

// A place on a lane where a car may be put.
struct TrafficSpawnPoint {
    int lane;
    float s;
    Vector3 position;
};

class TrafficGraph {
public:
    // Two connectors of a meeting place conflict when they pass nearer than this.
    static constexpr float kConflictDistance = 3.2f;

    // Lanes by index; each lane's `next` names indices. A lane with fewer than two points,
    // or a `next` that names no lane, is reported in `problems` and left out (a car never
    // drives it), so faulty content costs the lane, not the game.
    void Build(std::vector<TrafficLaneInput> lanes, std::vector<std::string>* problems = nullptr);
    // From the scene's lane components, ordered by their `id`.
    void BuildFromScene(std::vector<std::string>* problems = nullptr);

    size_t LaneCount() const { return lanes_.size(); }
    const TrafficLaneData& lane(int i) const { return lanes_[static_cast<size_t>(i)]; }
    bool Valid(int i) const { return i >= 0 && static_cast<size_t>(i) < lanes_.size() && lanes_[i].length > 0; }

    // The point at distance s along a lane (clamped to its ends) and the unit direction there.
    void Sample(int lane, float s, Vector3& position, Vector3& direction) const;
    // The nearest point of any lane: lane index, distance along it, how far off. -1 when empty.
    int Nearest(const Vector3& p, float& s, float& offLane) const;
    // Lane indices from `from` to `to` along the shortest way (both included), empty when
    // `to` cannot be reached.
    std::vector<int> Route(int from, int to) const;

    // Spawn points on plain lanes (no meeting places), every `kSpawnSpacing` metres.
    static constexpr float kSpawnSpacing = 25.0f;
    const std::vector<TrafficSpawnPoint>& spawnPoints() const { return spawnPoints_; }
    // Calls f(point) for the spawn points of the grid cells that reach within `radius` of
    // `centre` (a superset of the points in range); no allocation.
    template <typename F> void ForSpawnPointsNear(const Vector3& centre, float radius, F&& f) const {
        int x0 = Cell(centre.x - radius), x1 = Cell(centre.x + radius);
        int z0 = Cell(centre.z - radius), z1 = Cell(centre.z + radius);
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z) {
                auto it = grid_.find(Key(x, z));
                if (it == grid_.end()) continue;
                for (int i = it->second.first; i < it->second.second; ++i) f(spawnPoints_[static_cast<size_t>(i)]);
            }
    }

private:
    static constexpr float kCell = 100.0f;
    static int Cell(float v) { return static_cast<int>(std::floor(v / kCell)); }
    static int64_t Key(int x, int z) { return (static_cast<int64_t>(x) << 32) ^ static_cast<uint32_t>(z); }
    void FindConflicts();
    void MakeSpawnPoints();

    std::vector<TrafficLaneData> lanes_;
    std::vector<TrafficSpawnPoint> spawnPoints_; // sorted by grid cell
    std::unordered_map<int64_t, std::pair<int, int>> grid_;
};

} // namespace platform
