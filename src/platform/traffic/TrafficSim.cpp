/*
 * Drives cars along the lanes of a TrafficGraph with a car-following model. Step first sorts the
 * moving cars into buckets by lane, then decides for each car its acceleration, its longest
 * allowed advance, its connector claims and any lane change, and only then moves them all.
 * Connectors of a meeting place are shared through holder counts and tickets, which Remove and
 * Stop must hand back. The buckets describe the start of the step, so the lookups that read them
 * are meaningful only after BuildBuckets has run.
 */
#include "platform/traffic/TrafficSim.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {
// Stands for nothing ahead. Readers compare against half of it instead of testing for equality.
constexpr float kFar = 1e9f;

// The level direction to the right of f: facing +z (0, 0, 1) gives +x (1, 0, 0). Height is
// dropped, so on a slope the result is slightly shorter than one.
Vector3 RightOf(const Vector3& f) { return {f.z, 0, -f.x}; }

// Mixes two numbers into one that depends on nothing else, so the same car and lane give the same
// choice each time without any stored random state.
uint32_t Hash(uint32_t a, uint32_t b) {
    uint32_t h = a * 2654435761u ^ (b + 0x9E3779B9u + (a << 6) + (a >> 2));
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return h;
}
} // namespace

// All working arrays get their size here from the capacity and the lane count, so the graph has to
// be built before the simulation is made.
TrafficSim::TrafficSim(const TrafficGraph& graph, int capacity) : graph_(graph) {
    cars_.resize(static_cast<size_t>(std::max(capacity, 0)));
    size_t lanes = graph.LaneCount();
    laneStart_.assign(lanes + 1, 0);
    laneFill_.assign(lanes, 0);
    // Two entries per car, because a car that is changing lanes is listed in both its new and its
    // old lane.
    entries_.resize(cars_.size() * 2);
    holders_.assign(lanes, 0);
    accel_.assign(cars_.size(), 0);
    maxAdvance_.assign(cars_.size(), kFar);
    laneChanged_.assign(lanes, 0);
    waitingNow_.assign(lanes, UINT32_MAX);
    waitingBefore_.assign(lanes, UINT32_MAX);
}

int TrafficSim::Add(int lane, float s, float v, float length, float width, uint32_t seed, float speedFactor) {
    // Add returns -1 for an unusable lane, for a position or speed that is not finite, and when
    // every slot is taken.
    if (!graph_.Valid(lane) || !std::isfinite(s) || !std::isfinite(v)) return -1;
    for (size_t i = 0; i < cars_.size(); ++i) {
        TrafficCarState& c = cars_[i];
        if (c.active) continue;
        // A slot is used again after Remove, so the route, ticket and timers of its last car are
        // wiped first.
        c = TrafficCarState{};
        c.active = true;
        c.lane = lane;
        c.s = std::clamp(s, 0.0f, graph_.lane(lane).length);
        c.v = std::max(0.0f, v);
        c.length = length;
        c.width = width;
        c.seed = seed ? seed : 1;
        c.speedFactor = speedFactor;
        // The first look at a lane change comes after 0 to 0.999 s depending on the seed, which
        // spreads cars added together over different steps.
        c.laneTimer = static_cast<float>(Hash(c.seed, 7) % 1000) / 1000.0f;
        ExtendRoute(c);
        ++count_;
        return static_cast<int>(i);
    }
    return -1;
}

void TrafficSim::Remove(int slot) {
    TrafficCarState& c = cars_[static_cast<size_t>(slot)];
    if (!c.active) return;
    // Connectors still held must be given back, or their holder count would stay above zero and
    // Acquire would refuse the crossing ones for good. Setting h to -1 keeps a Remove after Stop
    // from counting down twice.
    for (int& h : c.held)
        if (h >= 0) {
            --holders_[h];
            h = -1;
        }
    c.active = false;
    --count_;
}

void TrafficSim::Stop(int slot) {
    TrafficCarState& c = cars_[static_cast<size_t>(slot)];
    if (!c.active || c.stopped) return;
    for (int& h : c.held)
        if (h >= 0) {
            --holders_[h];
            h = -1;
        }
    // The car stays active and keeps its slot, but BuildBuckets now passes it over. Following
    // traffic brakes for it only if the caller hands it to Step as an obstacle.
    c.stopped = true;
    c.v = 0;
    c.a = 0;
    c.signal = 0;
}

void TrafficSim::Clear() {
    for (size_t i = 0; i < cars_.size(); ++i) Remove(static_cast<int>(i));
}

uint32_t TrafficSim::Choose(TrafficCarState& c, int lane, size_t n) const {
    return Hash(c.seed, static_cast<uint32_t>(lane)) % static_cast<uint32_t>(n);
}

// Tops up the list of lanes to come until it is full or a lane leads nowhere. Each choice hangs on
// the seed and the lane alone, so the route comes out the same however often it is extended.
void TrafficSim::ExtendRoute(TrafficCarState& c) {
    while (c.routeCount < TrafficCarState::kRoute) {
        int last = c.routeCount ? c.route[c.routeCount - 1] : c.lane;
        const auto& next = graph_.lane(last).next;
        if (next.empty()) break;
        c.route[c.routeCount++] = next[Choose(c, last, next.size())];
    }
}

// A counting sort by lane: count the entries, turn the counts into start offsets, then place them.
// Counts of 2, 0, 1 give starts 0, 2, 2, 3, and lane l owns the entries from its start up to the
// next lane's start.
void TrafficSim::BuildBuckets() {
    std::fill(laneFill_.begin(), laneFill_.end(), 0);
    for (const TrafficCarState& c : cars_) {
        if (!c.active || c.stopped) continue;
        ++laneFill_[c.lane];
        if (c.fromLane >= 0) ++laneFill_[c.fromLane];
    }
    int acc = 0;
    for (size_t i = 0; i < laneFill_.size(); ++i) {
        laneStart_[i] = acc;
        acc += laneFill_[i];
        // From here on the count serves as the write position for the lane's next entry.
        laneFill_[i] = laneStart_[i];
    }
    laneStart_[laneFill_.size()] = acc;
    for (size_t i = 0; i < cars_.size(); ++i) {
        const TrafficCarState& c = cars_[i];
        if (!c.active || c.stopped) continue;
        entries_[laneFill_[c.lane]++] = {c.s, static_cast<int>(i)};
        if (c.fromLane >= 0) {
            // Both lanes are matched by fraction of length. A car at 100 on a 200 m lane that came
            // from one of 210 m is listed at 105 there.
            float scale = graph_.lane(c.fromLane).length / graph_.lane(c.lane).length;
            entries_[laneFill_[c.fromLane]++] = {c.s * scale, static_cast<int>(i)};
        }
    }
    // Few cars share a lane: insertion sort, in place.
    for (size_t l = 0; l + 1 < laneStart_.size(); ++l) {
        int b = laneStart_[l], e = laneStart_[l + 1];
        for (int i = b + 1; i < e; ++i) {
            Entry x = entries_[i];
            int j = i - 1;
            // Equal positions are ordered by slot number. FirstAhead uses the same rule, so of two
            // cars at one spot only the lower slot sees the other as ahead and they do not both
            // wait.
            while (j >= b && (entries_[j].s > x.s || (entries_[j].s == x.s && entries_[j].car > x.car))) {
                entries_[j + 1] = entries_[j];
                --j;
            }
            entries_[j + 1] = x;
        }
    }
}

const TrafficSim::Entry* TrafficSim::FirstAhead(int lane, float s, int self) const {
    int b = laneStart_[lane], e = laneStart_[lane + 1];
    for (int i = b; i < e; ++i) {
        const Entry& x = entries_[i];
        if (x.car == self) continue;
        if (x.s > s || (x.s == s && x.car > self)) return &x;
    }
    return nullptr;
}

// First come, first served: a connector is free when no car holds one that crosses it and
// no car that asked earlier is waiting for one that crosses it (else a steady stream on one
// road would keep the other waiting for ever).
bool TrafficSim::Acquire(int self, int lane) {
    TrafficCarState& c = cars_[self];
    if (c.held[0] == lane || c.held[1] == lane) return true;
    // The ticket is drawn once and kept through every refused try; a lower number means an earlier
    // request. It is cleared when the connector is granted.
    if (c.ticket == 0) c.ticket = ++tickets_;
    bool free = true;
    // Cars are handled in slot order, so those after this one have not yet repeated their request
    // in this step; last step's list speaks for them. For example, a ticket 5 noted on a crossing
    // connector holds back ticket 9. The strict comparison keeps a car from being blocked by its
    // own ticket.
    for (int k : graph_.lane(lane).conflicts)
        if (holders_[k] > 0 || std::min(waitingNow_[k], waitingBefore_[k]) < c.ticket) free = false;
    // A car can hold two connectors at most; with both places taken it has to wait even if the
    // third is free.
    int* slot = c.held[0] < 0 ? &c.held[0] : (c.held[1] < 0 ? &c.held[1] : nullptr);
    if (!free || !slot) {
        waitingNow_[lane] = std::min(waitingNow_[lane], c.ticket);
        return false;
    }
    *slot = lane;
    ++holders_[lane];
    c.ticket = 0;
    return true;
}

void TrafficSim::Release(TrafficCarState& c, int lane) {
    for (int& h : c.held)
        if (h == lane) {
            --holders_[h];
            h = -1;
        }
}

// Finds what the car must follow: the next car on its lane or route, or a stop line where a
// connector is refused. With ownLane false only the given lane is looked at and no connector is
// claimed.
TrafficSim::Leader TrafficSim::FindLeader(int self, int lane, float s, float length, bool ownLane, int& denied) {
    TrafficCarState& c = cars_[self];
    denied = 0;
    Leader best{kFar, 0};
    if (const Entry* e = FirstAhead(lane, s, self)) {
        const TrafficCarState& o = cars_[e->car];
        // Positions are centres, so half of both lengths comes off: cars at 50 and 80 with lengths
        // 4.4 and 16.5 are 30 - 10.45 = 19.55 m apart.
        best = {e->s - s - (o.length + length) * 0.5f, o.v};
    }
    if (!ownLane) return best;
    bool carFound = best.gap < kFar;
    float dist = graph_.lane(lane).length - s;
    // The distance at which a connector is asked for: the comfortable braking distance plus 20 m
    // and half the car. At 20 m/s, with a braking of 2 and a length of 4, that is 100 + 20 + 2 =
    // 122 m, which leaves room to stop if refused.
    float request = c.v * c.v / (2 * model.comfortableBraking) + 20 + length * 0.5f;
    for (int i = 0; i < c.routeCount; ++i) {
        // Ends the search once the lane start lies beyond the car already found, so no connector
        // is claimed while a leader is still in front of it.
        if (dist > model.lookAhead || dist > best.gap + length) break;
        int u = c.route[i];
        const TrafficLaneData& ul = graph_.lane(u);
        if (ul.junction >= 0 && c.held[0] != u && c.held[1] != u) {
            // Give way: the stop line is the end of the lane before the connector.
            if (dist > request) break;
            if (!Acquire(self, u)) {
                denied = 1;
                // Treated as a standing leader half a metre before the line: 30 m from it, a 4 m
                // car gets a gap of 27.5.
                float stop = dist - length * 0.5f - 0.5f;
                if (stop < best.gap) best = {stop, 0};
                return best;
            }
        }
        if (!carFound) {
            int b = laneStart_[u], e = laneStart_[u + 1];
            for (int k = b; k < e; ++k) {
                if (entries_[k].car == self) continue;
                const TrafficCarState& o = cars_[entries_[k].car];
                best = {dist + entries_[k].s - (o.length + length) * 0.5f, o.v};
                carFound = true;
                break;
            }
        }
        dist += ul.length;
    }
    if (c.routeCount == 0) best.gap = std::min(best.gap, dist - length * 0.5f - 1.0f); // a dead end
    return best;
}

float TrafficSim::DesiredSpeed(const TrafficCarState& c) const {
    const float b = model.comfortableBraking;
    float v0 = graph_.lane(c.lane).speedLimit * c.speedFactor;
    float dist = graph_.lane(c.lane).length - c.s;
    for (int i = 0; i < c.routeCount && dist < model.lookAhead; ++i) {
        const TrafficLaneData& u = graph_.lane(c.route[i]);
        float vn = u.speedLimit * c.speedFactor;
        float room = std::max(0.0f, dist - c.length * 0.5f);
        // The highest speed from which comfortable braking still reaches the next lane's limit at
        // its start. With a limit of 10, braking 2 and 75 m of room it is sqrt(100 + 300) = 20.
        v0 = std::min(v0, std::sqrt(vn * vn + 2 * b * room));
        dist += u.length;
    }
    // Kept above zero because IdmAcceleration divides by it.
    return std::max(v0, 0.01f);
}

float TrafficSim::Idm(float v, float v0, const Leader& l) const {
    return IdmAcceleration(model, v, v0, l.gap >= kFar * 0.5f ? std::numeric_limits<float>::infinity() : l.gap, l.speed);
}

// The Intelligent Driver Model: full acceleration from standstill on a free road, none at the
// desired speed, and less the further the gap falls below the wanted one.
float TrafficSim::IdmAcceleration(const TrafficDriverModel& m, float v, float v0, float gap, float leaderSpeed) {
    float free = std::min(std::pow(v / v0, 4.0f), 10.0f);
    if (!(gap < std::numeric_limits<float>::infinity())) return m.maxAcceleration * (1 - free);
    float dv = v - leaderSpeed;
    // The wanted gap grows with speed and with closing speed. At 20 m/s behind an equally fast
    // car, a minimum gap of 2 and a time gap of 1.5 give 32 m. A leader pulling away cannot push
    // it below the minimum.
    float sStar = m.minimumGap +
                  std::max(0.0f, v * m.timeGap + v * dv / (2 * std::sqrt(m.maxAcceleration * m.comfortableBraking)));
    // Overlapping vehicles have a negative gap, which would lose its sign when squared and could
    // give weak braking. The floor gives very hard braking instead, which Step limits to
    // maxBraking.
    gap = std::max(gap, 0.05f);
    return m.maxAcceleration * (1 - free - (sStar / gap) * (sStar / gap));
}

bool TrafficSim::GapsOk(int self, int lane, float s) const {
    const TrafficCarState& c = cars_[self];
    int b = laneStart_[lane], e = laneStart_[lane + 1];
    for (int k = b; k < e; ++k) {
        const Entry& x = entries_[k];
        if (x.car == self) continue;
        const TrafficCarState& o = cars_[x.car];
        float between = std::fabs(x.s - s) - (o.length + c.length) * 0.5f;
        // Each side needs a base distance plus room for the closing speed. At 20 m/s, a car ahead
        // doing 15 needs 16 + 10 = 26 m, and one behind doing 25 needs 30 + 12.5 = 42.5 m.
        if (x.s >= s) {
            if (between < std::max(8.0f, c.v * 0.8f) + std::max(0.0f, c.v - o.v) * 2.0f) return false;
        } else {
            if (between < std::max(8.0f, o.v * 1.2f) + std::max(0.0f, o.v - c.v) * 2.5f) return false;
        }
    }
    // The buckets do not show a car that moved over earlier in this step, so only one change into
    // a lane is allowed per step.
    return !laneChanged_[lane];
}

bool TrafficSim::ObstacleNear(int lane, float s, float ahead) const {
    Vector3 p, f;
    graph_.Sample(lane, s, p, f);
    Vector3 r = RightOf(f);
    for (int k = 0; k < obstacleCount_; ++k) {
        const TrafficObstacle& o = obstacles_[k];
        Vector3 d = o.centre - p;
        float along = glm::dot(d, f);
        float reach = o.halfLength + 3;
        if (along < -reach || along > ahead + reach) continue;
        // The obstacle's half extent across the lane: its half width when it stands along the
        // lane, its half length when it stands crosswise.
        float side = std::fabs(glm::dot(o.forward, r)) * o.halfLength + std::fabs(glm::dot(o.forward, f)) * o.halfWidth;
        if (std::fabs(glm::dot(d, r)) < side + 1.5f) return true;
    }
    return false;
}

void TrafficSim::ThinkLaneChange(int self, float dt, const Leader& ahead) {
    TrafficCarState& c = cars_[self];
    c.laneTimer -= dt;
    if (c.laneTimer > 0 || c.fromLane >= 0 || c.lateral != 0) return;
    c.laneTimer = 1.0f;
    const TrafficLaneData& l = graph_.lane(c.lane);
    // Changes are made only on plain lanes, at least 30 m in and with at least 240 m left, so a
    // lane shorter than 270 m has none.
    if (l.junction >= 0 || c.s < 30 || l.length - c.s < 240) return;
    if (c.held[0] >= 0 || c.held[1] >= 0) return;
    float v0 = l.speedLimit * c.speedFactor;
    int target = -1;
    bool blocked = c.blockedFor > 3.0f;
    auto mapped = [&](int to) { return c.s * graph_.lane(to).length / l.length; };
    // Moves left to overtake a leader less than 70 m ahead and over 2 m/s slower than wanted, or
    // to get round an obstacle after more than 3 s of standing behind it.
    if (l.left >= 0 && ((ahead.gap < 70 && ahead.speed < v0 - 2.0f) || blocked) &&
        !ObstacleNear(l.left, mapped(l.left), 20) && GapsOk(self, l.left, mapped(l.left)))
        target = l.left;
    else if (l.right >= 0 && !blocked) {
        // Without a blockage the car drifts back to the right, but only if the lane there is open
        // for 90 m or its next car is nearly as fast as this one wants to go.
        float sr = mapped(l.right);
        const Entry* e = FirstAhead(l.right, sr, self);
        bool clear = !e || e->s - sr > 90 || cars_[e->car].v > v0 - 1.0f;
        if (clear && !ObstacleNear(l.right, sr, 120) && GapsOk(self, l.right, sr)) target = l.right;
    } else if (l.right >= 0 && blocked && !ObstacleNear(l.right, mapped(l.right), 20) &&
               GapsOk(self, l.right, mapped(l.right)))
        target = l.right;
    if (target < 0) return;
    float sm = mapped(target);
    Vector3 pf, df, pt, dt2;
    graph_.Sample(c.lane, c.s, pf, df);
    graph_.Sample(target, sm, pt, dt2);
    // The car belongs to the new lane at once, and its sideways offset keeps the drawn position
    // where it was. Moving left by 3.6 m gives +3.6, right of the new centre, hence the left
    // signal. Step then shrinks the offset to zero.
    c.lateral = glm::dot(pf - pt, RightOf(dt2)) + c.lateral;
    c.signal = c.lateral > 0 ? -1 : 1;
    c.fromLane = c.lane;
    c.lane = target;
    c.s = sm;
    // The old route continued from the old lane, so it is thrown away and chosen anew from the
    // target.
    c.routeCount = 0;
    ExtendRoute(c);
    laneChanged_[target] = 1;
    c.blockedFor = 0;
    c.laneTimer = 4.0f;
}

// A vehicle sits on its lane by its axles: the points a little ahead of and behind its centre
// on the path, so that a long truck takes a curve along the curve (its rear on the path, not
// swung out straight behind it over the next lane).
void TrafficSim::Pose(int slot, Vector3& position, Vector3& forward) const {
    const TrafficCarState& c = cars_[static_cast<size_t>(slot)];
    const float half = c.length * 0.35f;
    Vector3 front, rear, fd, rd;
    const TrafficLaneData& l = graph_.lane(c.lane);
    // The front point may already lie on the next lane: at 98 on a 100 m lane, a 10 m vehicle has
    // it 1.5 m into route[0].
    if (c.s + half > l.length && c.routeCount > 0) graph_.Sample(c.route[0], c.s + half - l.length, front, fd);
    else graph_.Sample(c.lane, c.s + half, front, fd);
    graph_.Sample(c.lane, c.s - half, rear, rd);
    Vector3 flat{front.x - rear.x, 0, front.z - rear.z};
    float n = glm::length(flat);
    // When front and rear coincide on the ground the lane direction is used, and after that a
    // fixed one, so that normalize never gets a zero vector.
    forward = n > 1e-4f ? flat / n : Vector3{fd.x, 0, fd.z};
    if (glm::length(forward) < 1e-4f) forward = Vec3::forward;
    forward = glm::normalize(forward);
    position = (front + rear) * 0.5f + RightOf(forward) * c.lateral;
}

// Stopped cars count here too. The distance is between centres, so the clearance must include the
// lengths of the vehicles.
bool TrafficSim::FreeAt(int lane, float s, float clearance) const {
    if (!graph_.Valid(lane)) return false;
    Vector3 p, d;
    graph_.Sample(lane, s, p, d);
    for (size_t i = 0; i < cars_.size(); ++i) {
        if (!cars_[i].active) continue;
        Vector3 q, f;
        Pose(static_cast<int>(i), q, f);
        if (Distance(p, q) < clearance) return false;
    }
    return true;
}

int TrafficSim::CountOverlaps(float margin, std::vector<std::pair<int, int>>* pairs) const {
    int n = 0;
    for (size_t i = 0; i < cars_.size(); ++i) {
        const TrafficCarState& a = cars_[i];
        if (!a.active || a.stopped) continue;
        Vector3 pa, fa;
        Pose(static_cast<int>(i), pa, fa);
        for (size_t j = i + 1; j < cars_.size(); ++j) {
            const TrafficCarState& b = cars_[j];
            if (!b.active || b.stopped) continue;
            Vector3 pb, fb;
            Pose(static_cast<int>(j), pb, fb);
            Vector3 d = pb - pa;
            d.y = 0;
            // A cheap test by distance that spares far pairs the work below.
            if (glm::length(d) > (a.length + b.length) * 0.5f + 1) continue;
            // Separating axes of two rectangles on the ground.
            Vector3 axes[4] = {fa, RightOf(fa), fb, RightOf(fb)};
            bool apart = false;
            for (const Vector3& ax : axes) {
                auto extent = [&](const TrafficCarState& c, const Vector3& f) {
                    return std::fabs(glm::dot(f, ax)) * (c.length * 0.5f - margin) +
                           std::fabs(glm::dot(RightOf(f), ax)) * (c.width * 0.5f - margin);
                };
                // Two rectangles are apart when their shadows on one of the four side directions
                // do not touch; if all four overlap, so do they. The margin shrinks every side, so
                // light contact is not counted.
                if (std::fabs(glm::dot(d, ax)) > extent(a, fa) + extent(b, fb)) {
                    apart = true;
                    break;
                }
            }
            if (!apart) {
                ++n;
                if (pairs) pairs->push_back({static_cast<int>(i), static_cast<int>(j)});
            }
        }
    }
    return n;
}

void TrafficSim::Step(float dt, const TrafficObstacle* obstacles, int obstacleCount) {
    // Written this way round so that a NaN is turned away together with zero and negative steps.
    if (!(dt > 0)) return;
    obstacles_ = obstacles;
    obstacleCount_ = obstacleCount;
    // Last step's waiting tickets move aside before the new list is emptied, so Acquire can read
    // both. UINT32_MAX means nobody waits.
    waitingBefore_.swap(waitingNow_);
    std::fill(waitingNow_.begin(), waitingNow_.end(), UINT32_MAX);
    BuildBuckets();
    std::fill(laneChanged_.begin(), laneChanged_.end(), 0);
    for (size_t i = 0; i < cars_.size(); ++i) {
        TrafficCarState& c = cars_[i];
        if (!c.active || c.stopped) continue;
        int self = static_cast<int>(i);
        ExtendRoute(c);
        // A connector is let go once the car's rear has left it.
        for (int h : c.held) {
            if (h < 0 || h == c.lane) continue;
            bool ahead = false;
            for (int k = 0; k < c.routeCount; ++k) ahead = ahead || c.route[k] == h;
            if (ahead) continue;
            const auto& after = graph_.lane(h).next;
            bool justLeft = std::find(after.begin(), after.end(), c.lane) != after.end();
            // On the lane right after the connector, the rear must be over 0.5 m in: a 16.5 m
            // truck lets go once s passes 8.75. If the car is anywhere else by now, the connector
            // is released at once.
            if (!justLeft || c.s - c.length * 0.5f > 0.5f) Release(c, h);
        }
        int denied = 0;
        Leader lead = FindLeader(self, c.lane, c.s, c.length, true, denied);
        bool byObstacle = false;
        if (obstacleCount > 0) {
            Vector3 p, f;
            Pose(self, p, f);
            Vector3 r = RightOf(f);
            for (int k = 0; k < obstacleCount; ++k) {
                const TrafficObstacle& o = obstacles[k];
                Vector3 d = o.centre - p;
                float along = glm::dot(d, f);
                if (along <= 0 || along > model.lookAhead) continue;
                float cosA = std::fabs(glm::dot(o.forward, f)), sinA = std::fabs(glm::dot(o.forward, r));
                // The obstacle's half extent across the car's path, from its angle to it; the gap
                // below uses the matching extent along the path.
                float sideExtent = sinA * o.halfLength + cosA * o.halfWidth;
                if (std::fabs(glm::dot(d, r)) > sideExtent + c.width * 0.5f + 0.4f) continue;
                float gap = along - (cosA * o.halfLength + sinA * o.halfWidth) - c.length * 0.5f;
                if (gap < lead.gap) {
                    // Only speed in the car's own direction counts, so an oncoming obstacle is
                    // treated as standing.
                    lead = {gap, std::max(0.0f, glm::dot(o.velocity, f))};
                    byObstacle = true;
                }
            }
        }
        float v0 = DesiredSpeed(c);
        float acc = std::clamp(Idm(c.v, v0, lead), -model.maxBraking, model.maxAcceleration);
        accel_[i] = acc;
        // A hard limit on this step's travel that leaves 0.3 m to the leader, whatever the
        // acceleration says: a gap of 5 allows at most 4.7 m.
        maxAdvance_[i] = lead.gap < kFar * 0.5f ? std::max(0.0f, lead.gap - 0.3f) : kFar;
        c.blockedFor = byObstacle && c.v < 0.5f ? c.blockedFor + dt : 0;
        ThinkLaneChange(self, dt, lead);
        // Signals: a lane change shows its side; a turn coming up at a meeting place shows its way.
        if (c.fromLane < 0) {
            // Starts with the turn of the lane being driven; a turning connector that begins
            // within 60 m takes its place.
            c.signal = graph_.lane(c.lane).turn;
            float dist = graph_.lane(c.lane).length - c.s;
            for (int k = 0; k < c.routeCount && dist < 60; ++k) {
                const TrafficLaneData& u = graph_.lane(c.route[k]);
                if (u.junction >= 0 && u.turn != 0) {
                    c.signal = u.turn;
                    break;
                }
                dist += u.length;
            }
        }
    }
    // Moving waits until every car has decided, so that leaders' speeds are all read as they were
    // at the start of the step.
    for (size_t i = 0; i < cars_.size(); ++i) {
        TrafficCarState& c = cars_[i];
        if (!c.active || c.stopped) continue;
        float a = accel_[i];
        float v1 = c.v + a * dt;
        float ds;
        if (v1 < 0) {
            // The car stops within the step, so it covers only its braking distance: from 1 m/s at
            // -4 that is 1 / 8 = 0.125 m, even if dt is 0.5.
            ds = a < 0 ? c.v * c.v / (-2 * a) : 0;
            v1 = 0;
        } else {
            ds = 0.5f * (c.v + v1) * dt;
        }
        if (ds > maxAdvance_[i]) {
            ds = maxAdvance_[i];
            // The speed is lowered to match the shortened distance, or the car would carry on with
            // speed it did not use.
            v1 = std::min(v1, ds / dt);
        }
        c.v = v1;
        c.a = a;
        c.stillFor = v1 < 0.1f ? c.stillFor + dt : 0;
        c.braking = a < -0.6f || v1 < 0.2f;
        c.s += ds;
        if (c.fromLane >= 0 || c.lateral != 0) {
            float rate = 3.6f / model.laneChangeTime * dt;
            c.lateral = std::fabs(c.lateral) <= rate ? 0 : c.lateral - std::copysign(rate, c.lateral);
            // Within 0.6 m of the new centre the car leaves the old lane's bucket, and followers
            // there stop seeing it.
            if (std::fabs(c.lateral) < 0.6f) c.fromLane = -1;
        }
        // A loop, because one step may cross several short lanes. At 43 on a 40 m lane the car
        // goes on at 3 on the next, the route moves up one place and ExtendRoute refills its end.
        // With no route left it halts at the lane's end.
        while (c.s > graph_.lane(c.lane).length) {
            if (c.routeCount == 0) {
                c.s = graph_.lane(c.lane).length;
                c.v = 0;
                break;
            }
            c.s -= graph_.lane(c.lane).length;
            c.lane = c.route[0];
            for (int k = 1; k < c.routeCount; ++k) c.route[k - 1] = c.route[k];
            --c.routeCount;
            c.route[c.routeCount] = -1;
            c.fromLane = -1;
            ExtendRoute(c);
        }
    }
}

} // namespace platform
