/*
 * Turns lane descriptions into a checked graph and answers questions about it. BuildFromScene
 * gathers the components into a list indexed by id and hands it to Build, which copies the sound
 * lanes, drops bad links, then finds conflicts and spawn points in that order. A lane index is its
 * position in the input, so a rejected lane keeps an empty slot of length 0 that Valid refuses.
 * Sample, Nearest and Route read the finished lanes, and Sample is also used while the spawn
 * points are made.
 */
#include "platform/traffic/TrafficGraph.h"

#include <algorithm>
#include <cmath>
#include <queue>

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/traffic/TrafficLane.h"

namespace platform {

void TrafficGraph::Build(std::vector<TrafficLaneInput> in, std::vector<std::string>* problems) {
    auto report = [&](std::string s) {
        if (problems) problems->push_back(std::move(s));
    };
    lanes_.clear();
    // One slot per input lane, also for those rejected below: next, left and right name lanes by
    // index, so closing a gap would shift every later reference.
    lanes_.resize(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        TrafficLaneData& d = lanes_[i];
        TrafficLaneInput& s = in[i];
        bool finite = std::all_of(s.points.begin(), s.points.end(), [](const Vector3& p) {
            return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
        });
        if (s.points.size() < 2 || !finite) {
            report("traffic lane " + std::to_string(i) +
                   (finite ? " has fewer than two points" : " has a point that is not a number") +
                   "; no car drives it");
            continue;
        }
        d.points = std::move(s.points);
        // Running length at each point: points 40 m and then 60 m apart give 0, 40, 100 and a lane
        // length of 100. Sample searches this list, so it must never decrease.
        d.distance.resize(d.points.size());
        float acc = 0;
        for (size_t k = 0; k < d.points.size(); ++k) {
            if (k) acc += Distance(d.points[k - 1], d.points[k]);
            d.distance[k] = acc;
        }
        d.length = acc;
        if (d.length <= 0.01f) {
            report("traffic lane " + std::to_string(i) + " has no length; no car drives it");
            d.length = 0;
        }
        d.left = s.left;
        d.right = s.right;
        // A limit that is not finite, or is 0.5 or less, becomes 13.9, so no lane brings traffic
        // to a standstill through its limit.
        d.speedLimit = std::isfinite(s.speedLimit) && s.speedLimit > 0.5f ? s.speedLimit : 13.9f;
        d.junction = s.junction;
        d.turn = s.turn;
        d.next = std::move(s.next);
    }
    // References to lanes that do not exist (or were left out) are dropped.
    for (size_t i = 0; i < lanes_.size(); ++i) {
        // This needs a second pass because Valid looks at the length of the lane referred to, and
        // a link may name a lane that comes later in the list.
        TrafficLaneData& d = lanes_[i];
        if (d.length <= 0) {
            d.next.clear();
            continue;
        }
        auto bad = [&](int j) { return !Valid(j) || j == static_cast<int>(i); };
        for (int j : d.next)
            if (bad(j))
                report("traffic lane " + std::to_string(i) +
                       (j == static_cast<int>(i) ? " leads into itself"
                                                 : " leads into lane " + std::to_string(j) + ", which does not exist"));
        d.next.erase(std::remove_if(d.next.begin(), d.next.end(), bad), d.next.end());
        if (!Valid(d.left) || d.left == static_cast<int>(i)) d.left = -1;
        if (!Valid(d.right) || d.right == static_cast<int>(i)) d.right = -1;
    }
    FindConflicts();
    MakeSpawnPoints();
}

void TrafficGraph::BuildFromScene(std::vector<std::string>* problems) {
    std::vector<TrafficLane*> comps;
    if (Runtime* rt = Runtime::CurrentOrNull()) comps = rt->activeScene().FindObjectsOfType<TrafficLane>(true);
    int maxId = -1;
    for (auto* c : comps) maxId = std::max(maxId, c->id);
    // Ids index this list directly. With ids 0 and 2 only, three inputs are made, and the empty
    // one at 1 is reported and left out by Build. Without lanes maxId stays -1 and the list is
    // empty.
    std::vector<TrafficLaneInput> in(static_cast<size_t>(maxId + 1));
    std::vector<bool> seen(in.size(), false);
    for (auto* c : comps) {
        if (c->id < 0) {
            if (problems) problems->push_back("a traffic lane has no id; it is left out");
            continue;
        }
        if (seen[c->id]) {
            if (problems)
                problems->push_back("two traffic lanes have the id " + std::to_string(c->id) +
                                    "; the second is left out");
            continue;
        }
        seen[c->id] = true;
        TrafficLaneInput& l = in[c->id];
        l.points = c->points;
        l.next = c->next;
        l.left = c->left;
        l.right = c->right;
        l.speedLimit = c->speedLimit;
        l.junction = c->junction;
        l.turn = c->turn;
    }
    Build(std::move(in), problems);
}

void TrafficGraph::Sample(int li, float s, Vector3& position, Vector3& direction) const {
    const TrafficLaneData& l = lanes_[static_cast<size_t>(li)];
    // Beyond either end the end segment is continued in a straight line: s = -2 gives a point 2 m
    // before the start. TrafficSim::Pose relies on this for a vehicle whose rear is still behind
    // its lane's first point.
    if (s <= 0) {
        direction = glm::normalize(l.points[1] - l.points[0]);
        position = l.points[0] + direction * s;
        return;
    }
    if (s >= l.length) {
        size_t n = l.points.size();
        direction = glm::normalize(l.points[n - 1] - l.points[n - 2]);
        position = l.points[n - 1] + direction * (s - l.length);
        return;
    }
    // Finds the first point beyond s. With distances 0, 40, 100 and s = 55 that is point 2, so the
    // segment runs from 1 to 2 and t = 15 / 60 = 0.25.
    auto it = std::upper_bound(l.distance.begin(), l.distance.end(), s);
    size_t k = static_cast<size_t>(it - l.distance.begin());
    k = std::clamp<size_t>(k, 1, l.points.size() - 1);
    float seg = l.distance[k] - l.distance[k - 1];
    float t = seg > 0 ? (s - l.distance[k - 1]) / seg : 0;
    Vector3 a = l.points[k - 1], b = l.points[k];
    position = a + (b - a) * t;
    Vector3 d = b - a;
    float len = glm::length(d);
    direction = len > 0 ? d / len : Vec3::forward;
}

int TrafficGraph::Nearest(const Vector3& p, float& s, float& offLane) const {
    int best = -1;
    float bestD = 1e30f;
    for (size_t i = 0; i < lanes_.size(); ++i) {
        const TrafficLaneData& l = lanes_[i];
        for (size_t k = 1; k < l.points.size(); ++k) {
            Vector3 a = l.points[k - 1], b = l.points[k];
            Vector3 ab = b - a;
            float l2 = glm::dot(ab, ab);
            // Projects p onto the segment and clamps to its ends, so a point past the end is
            // measured to the end point; a segment without length uses its start.
            float t = l2 > 0 ? std::clamp(glm::dot(p - a, ab) / l2, 0.0f, 1.0f) : 0;
            float d = Distance(p, a + ab * t);
            if (d < bestD) {
                bestD = d;
                best = static_cast<int>(i);
                s = l.distance[k - 1] + t * (l.distance[k] - l.distance[k - 1]);
            }
        }
    }
    // With no lane found this is the starting value 1e30 and s is left untouched, so callers must
    // check for -1 first.
    offLane = bestD;
    return best;
}

std::vector<int> TrafficGraph::Route(int from, int to) const {
    if (!Valid(from) || !Valid(to)) return {};
    // Dijkstra's search. Stepping from a lane to its follower costs the length of the lane being
    // left, so the length of the destination itself does not count.
    std::vector<float> best(lanes_.size(), 1e30f);
    std::vector<int> prev(lanes_.size(), -1);
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    best[from] = 0;
    open.push({0, from});
    while (!open.empty()) {
        auto [d, n] = open.top();
        open.pop();
        // A lane is queued again when a shorter way to it turns up; the older, longer entry is
        // skipped here.
        if (d > best[n]) continue;
        if (n == to) break;
        for (int m : lanes_[n].next) {
            float nd = d + lanes_[n].length;
            if (nd < best[m]) {
                best[m] = nd;
                prev[m] = n;
                open.push({nd, m});
            }
        }
    }
    if (from != to && prev[to] < 0) return {};
    std::vector<int> out;
    // Walks back from the destination and stops at from, so a route from a lane to itself is that
    // single lane.
    for (int n = to; n != -1; n = (n == from ? -1 : prev[n])) out.push_back(n);
    std::reverse(out.begin(), out.end());
    return out;
}

void TrafficGraph::FindConflicts() {
    std::unordered_map<int, std::vector<int>> places;
    for (size_t i = 0; i < lanes_.size(); ++i)
        if (lanes_[i].junction >= 0 && lanes_[i].length > 0) places[lanes_[i].junction].push_back(static_cast<int>(i));
    for (auto& [place, members] : places) {
        for (size_t a = 0; a < members.size(); ++a)
            for (size_t b = a + 1; b < members.size(); ++b) {
                TrafficLaneData& la = lanes_[members[a]];
                TrafficLaneData& lb = lanes_[members[b]];
                bool meet = false;
                // Two connectors into the same lane merge; that is a conflict too.
                for (int x : la.next)
                    for (int y : lb.next) meet = meet || x == y;
                for (size_t i = 0; i < la.points.size() && !meet; ++i)
                    for (size_t k = 1; k < lb.points.size() && !meet; ++k) {
                        Vector3 p = la.points[i], q0 = lb.points[k - 1], q1 = lb.points[k];
                        Vector3 ab = q1 - q0;
                        float l2 = glm::dot(ab, ab);
                        float t = l2 > 0 ? std::clamp(glm::dot(p - q0, ab) / l2, 0.0f, 1.0f) : 0;
                        meet = Distance(p, q0 + ab * t) < kConflictDistance;
                    }
                if (meet) {
                    // Recorded on both lanes, since TrafficSim::Acquire looks only at the list of
                    // the connector being asked for.
                    la.conflicts.push_back(members[b]);
                    lb.conflicts.push_back(members[a]);
                }
            }
    }
}

void TrafficGraph::MakeSpawnPoints() {
    spawnPoints_.clear();
    grid_.clear();
    for (size_t i = 0; i < lanes_.size(); ++i) {
        const TrafficLaneData& l = lanes_[i];
        // Points keep more than one spacing from the lane's end and start one spacing in: a 100 m
        // lane gets points at 25 and 50, as 75 is not below 100 - 25.
        if (l.junction >= 0 || l.length < 2 * kSpawnSpacing) continue;
        for (float s = kSpawnSpacing; s < l.length - kSpawnSpacing; s += kSpawnSpacing) {
            Vector3 p, d;
            Sample(static_cast<int>(i), s, p, d);
            spawnPoints_.push_back({static_cast<int>(i), s, p});
        }
    }
    // Sorting by cell key puts the points of one cell side by side, so the grid can store a plain
    // index range for each cell.
    std::stable_sort(
        spawnPoints_.begin(), spawnPoints_.end(), [](const TrafficSpawnPoint& a, const TrafficSpawnPoint& b) {
            return Key(Cell(a.position.x), Cell(a.position.z)) < Key(Cell(b.position.x), Cell(b.position.z));
        });
    for (size_t i = 0; i < spawnPoints_.size();) {
        int64_t k = Key(Cell(spawnPoints_[i].position.x), Cell(spawnPoints_[i].position.z));
        size_t j = i;
        while (j < spawnPoints_.size() && Key(Cell(spawnPoints_[j].position.x), Cell(spawnPoints_[j].position.z)) == k)
            ++j;
        // The range is half open, first included and last not, as ForSpawnPointsNear walks it.
        grid_[k] = {static_cast<int>(i), static_cast<int>(j)};
        i = j;
    }
}

} // namespace platform
