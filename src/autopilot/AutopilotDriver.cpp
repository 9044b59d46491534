#include "autopilot/AutopilotDriver.h"

#include <algorithm>
#include <cmath>

using namespace platform;

namespace game {

namespace {
float Cross(const Vector2& a, const Vector2& b) { return a.x * b.y - a.y * b.x; }
} // namespace

AutopilotDriver::AutopilotDriver() {
    model.minimumGap = 7.0f;
    model.timeGap = 1.8f;
    model.comfortableBraking = 1.5f;
}

float AutopilotDriver::BendSpeed(float k) const {
    k = std::fabs(k);
    return k > 1e-5f ? std::sqrt(lateralAcceleration / k) : 1e9f;
}

void AutopilotDriver::Clear() {
    points_.clear();
    cumulative_.clear();
    bendSpeed_.clear();
    passing_.clear();
    finished_ = false;
    pass_ = Pass::None;
    shift_ = 0;
    passTimer_ = 0;
    leaderGap_ = std::numeric_limits<float>::infinity();
}

void AutopilotDriver::SetPath(const std::vector<Vector2>& in, bool reverse, float cruise, float endSpeed,
                              const std::vector<float>* limits, const std::vector<uint8_t>* passing) {
    Clear();
    reverse_ = reverse;
    cruise_ = cruise;
    endSpeed_ = endSpeed;
    segment_ = 0;
    s_ = 0;
    gasHold_ = 0;
    // Resampled at an even spacing, so the lookahead and the bends read the same everywhere.
    std::vector<Vector2> raw;
    std::vector<float> rawLimit;
    std::vector<uint8_t> rawPass;
    for (size_t i = 0; i < in.size(); ++i) {
        const Vector2& p = in[i];
        const float limit = limits && i < limits->size() ? (*limits)[i] : 1e9f;
        const uint8_t may = passing && i < passing->size() ? (*passing)[i] : 0;
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        if (!raw.empty() && glm::length(p - raw.back()) <= 0.05f) {
            rawLimit.back() = std::min(rawLimit.back(), limit);
            rawPass.back() = rawPass.back() && may;
            continue;
        }
        raw.push_back(p);
        rawLimit.push_back(limit);
        rawPass.push_back(may);
    }
    if (raw.size() < 2) return;
    points_.push_back(raw[0]);
    std::vector<float> limitAt{rawLimit[0]};
    passing_.assign(1, rawPass[0]);
    float carry = 0;
    for (size_t i = 1; i < raw.size(); ++i) {
        const Vector2 a = raw[i - 1], b = raw[i];
        const float len = glm::length(b - a);
        float t = kSpacing - carry;
        while (t <= len) {
            points_.push_back(a + (b - a) * (t / len));
            limitAt.push_back(rawLimit[i - 1]);
            passing_.push_back(rawPass[i - 1] && rawPass[i]);
            t += kSpacing;
        }
        carry = len - (t - kSpacing);
    }
    if (glm::length(raw.back() - points_.back()) > 0.05f) {
        points_.push_back(raw.back());
        limitAt.push_back(rawLimit.back());
        passing_.push_back(0);
    }
    cumulative_.assign(points_.size(), 0);
    for (size_t i = 1; i < points_.size(); ++i)
        cumulative_[i] = cumulative_[i - 1] + glm::length(points_[i] - points_[i - 1]);
    // A bend's curvature: the turn of the heading over ten metres either side.
    bendSpeed_.assign(points_.size(), 1e9f);
    const size_t w = 5;
    for (size_t i = w; i + w < points_.size(); ++i) {
        const Vector2 d0 = points_[i] - points_[i - w], d1 = points_[i + w] - points_[i];
        const float l0 = glm::length(d0), l1 = glm::length(d1);
        if (l0 < 1e-3f || l1 < 1e-3f) continue;
        const float turn = std::atan2(Cross(d0, d1), glm::dot(d0, d1));
        bendSpeed_[i] = BendSpeed(turn / (0.5f * (l0 + l1)));
    }
    for (size_t i = 0; i < points_.size(); ++i) bendSpeed_[i] = std::min(bendSpeed_[i], limitAt[i]);
}

Vector2 AutopilotDriver::PointAt(float s) const {
    if (s <= 0) return points_.front();
    if (s >= cumulative_.back()) {
        // Past the end the path goes straight on, so the wheel stays straight as it stops.
        const Vector2 a = points_[points_.size() - 2], b = points_.back();
        const Vector2 d = glm::normalize(b - a);
        return b + d * (s - cumulative_.back());
    }
    size_t i = segment_;
    while (i + 1 < points_.size() && cumulative_[i + 1] < s) ++i;
    while (i > 0 && cumulative_[i] > s) --i;
    const float len = cumulative_[i + 1] - cumulative_[i];
    const float t = len > 0 ? (s - cumulative_[i]) / len : 0;
    return points_[i] + (points_[i + 1] - points_[i]) * t;
}

void AutopilotDriver::Project(const Vector2& p) {
    // Search a window ahead of the last segment (and a little behind): the truck moves on.
    // Far from it (the truck was put elsewhere, a tow), the whole path is searched once.
    auto search = [&](size_t from, size_t to) {
        float best = 1e30f;
        for (size_t i = from; i < to; ++i) {
            const Vector2 a = points_[i], d = points_[i + 1] - a;
            const float len2 = glm::dot(d, d);
            const float t = len2 > 0 ? Clamp01(glm::dot(p - a, d) / len2) : 0;
            const Vector2 q = a + d * t;
            const float dist = glm::dot(p - q, p - q);
            if (dist < best) {
                best = dist;
                segment_ = i;
                s_ = cumulative_[i] + std::sqrt(len2) * t;
                const float len = std::sqrt(len2);
                crossTrack_ = len > 0 ? Cross(d / len, p - a) * -1.0f : 0;
            }
        }
        return best;
    };
    const size_t from = segment_ > 5 ? segment_ - 5 : 0;
    if (search(from, std::min(points_.size() - 1, segment_ + 40)) > 100.0f) search(0, points_.size() - 1);
    // Beyond the last point: how far past it along the last direction.
    const Vector2 a = points_[points_.size() - 2], b = points_.back();
    const Vector2 d = glm::normalize(b - a);
    const float past = glm::dot(p - b, d);
    if (segment_ + 2 >= points_.size() && past > 0) s_ = cumulative_.back() + past;
}

Vector2 AutopilotDriver::DirectionAt(size_t i) const {
    const size_t a = i + 1 < points_.size() ? i : points_.size() - 2;
    const Vector2 d = points_[a + 1] - points_[a];
    const float l = glm::length(d);
    return l > 1e-5f ? d / l : Vector2(0, 1);
}

bool AutopilotDriver::Locate(const Vehicle& v, float& along, float& right, float* heading) const {
    const size_t n = points_.size();
    if (glm::length(v.position - PointAt(s_)) > kPreview + 40.0f) return false;
    // Coarsely over the stretch from 120 m behind the truck to the preview ahead, then finely
    // round the nearest coarse point.
    const size_t from = segment_ > 60 ? segment_ - 60 : 0, to = std::min(n - 1, segment_ + 115);
    auto d2 = [&](size_t i) {
        const Vector2 d = v.position - points_[i];
        return glm::dot(d, d);
    };
    size_t best = from;
    float coarse = d2(from);
    for (size_t i = from + 6; i < to; i += 6)
        if (const float d = d2(i); d < coarse) coarse = d, best = i;
    const size_t lo = best > 6 ? best - 6 : 0, hi = std::min(n - 1, best + 7);
    float bestDist = 1e30f;
    for (size_t i = lo; i < hi; ++i) {
        const Vector2 a = points_[i], d = points_[i + 1] - a;
        const float len2 = glm::dot(d, d);
        const float t = len2 > 0 ? Clamp01(glm::dot(v.position - a, d) / len2) : 0;
        const Vector2 q = a + d * t;
        const float dist = glm::dot(v.position - q, v.position - q);
        if (dist >= bestDist) continue;
        bestDist = dist;
        const float len = std::sqrt(len2);
        along = cumulative_[i] + len * t - s_;
        right = len > 0 ? -Cross(d / len, v.position - a) : 0;
        best = i;
    }
    const float h = glm::dot(v.forward, DirectionAt(best));
    if (heading) {
        *heading = h;
        return bestDist < 100.0f;
    }
    return bestDist < 100.0f && h > 0.7f;
}

bool AutopilotDriver::MayPass(float ahead) const {
    if (cumulative_.back() - s_ < ahead) return false;
    for (size_t i = segment_; i < points_.size() && cumulative_[i] - s_ < ahead; ++i)
        if (!passing_[i]) return false;
    return true;
}

bool AutopilotDriver::LaneClear(const Sense& s, float laneRight, float from, float to, float closingSeconds) const {
    for (const Placed& v : placed_) {
        if (!v.near || v.heading <= 0.7f || std::fabs(v.right - laneRight) > 2.0f) continue;
        const float front = v.along + 0.5f * v.length, rear = v.along - 0.5f * v.length;
        if (rear < to && front > from) return false;
        // Behind the stretch and coming up faster: it would be there before the truck is over.
        const float closing = v.speed - s.speed;
        if (front <= from && closing > 0 && from - front < closing * closingSeconds) return false;
    }
    return true;
}

void AutopilotDriver::Overtake(const Sense& s, float leaderGap, float leaderSpeed, float freeSpeed) {
    // Across one lane in about four seconds, as the traffic's drivers do.
    const float sideways = kLaneWidth / 4.0f * s.dt;
    const float left = -kLaneWidth;
    switch (pass_) {
    case Pass::None:
        // A slower vehicle not far ahead, a long stretch with a lane to pass in, and that lane
        // clear from well behind the trailer to past the vehicle.
        if (s.trafficCount > 0 && s.speed > 11.0f && leaderGap < 70.0f && leaderSpeed < freeSpeed - 2.5f &&
            MayPass(450.0f) && LaneClear(s, left, -kRearBehind - 25.0f, kFrontAhead + leaderGap + 60.0f, 8.0f)) {
            pass_ = Pass::SignalOut;
            passTimer_ = 0;
        }
        break;
    case Pass::SignalOut:
        passTimer_ += s.dt;
        if (!MayPass(400.0f) || !LaneClear(s, left, -kRearBehind - 20.0f, kFrontAhead + 40.0f, 8.0f)) pass_ = Pass::None;
        else if (passTimer_ >= kSignalSeconds) pass_ = Pass::Out;
        break;
    case Pass::Out:
        // Something came into the lane while moving over: back where it came from.
        if (!LaneClear(s, left, -kRearBehind - 6.0f, kFrontAhead + 12.0f, 4.0f)) {
            pass_ = Pass::Back;
            break;
        }
        shift_ = std::min(kLaneWidth, shift_ + sideways);
        if (shift_ >= kLaneWidth) pass_ = Pass::Passing;
        break;
    case Pass::Passing:
        // Back in once the right-hand lane is clear from well behind the trailer to well ahead.
        if (LaneClear(s, 0, -kRearBehind - 15.0f, kFrontAhead + 30.0f + 1.5f * s.speed, 3.0f)) {
            pass_ = Pass::SignalBack;
            passTimer_ = 0;
        }
        break;
    case Pass::SignalBack:
        passTimer_ += s.dt;
        if (!LaneClear(s, 0, -kRearBehind - 10.0f, kFrontAhead + 20.0f, 3.0f)) pass_ = Pass::Passing;
        else if (passTimer_ >= 0.75f * kSignalSeconds) pass_ = Pass::Back;
        break;
    case Pass::Back:
        if (shift_ > 0.5f * kLaneWidth && !LaneClear(s, 0, -kRearBehind - 4.0f, kFrontAhead + 8.0f, 2.0f)) {
            pass_ = Pass::Out;
            break;
        }
        shift_ = std::max(0.0f, shift_ - sideways);
        if (shift_ <= 0) pass_ = Pass::None;
        break;
    }
}

AutopilotDriver::Controls AutopilotDriver::Step(const Sense& s) {
    Controls c;
    if (!HasPath()) {
        c.brake = 1;
        c.handbrake = s.speed < 0.3f;
        return c;
    }
    const Vector2 p(s.rearAxle.x, s.rearAxle.z);
    Project(p);
    const float left = cumulative_.back() - s_;

    // The vehicle ahead: in the lane the truck is in, and while moving over, in the one it
    // moves into as well.
    float leaderGap = s.leaderGap, leaderSpeed = s.leaderSpeed;
    placed_.resize(reverse_ ? 0 : s.trafficCount);
    for (size_t k = 0; k < placed_.size(); ++k) {
        Placed& q = placed_[k];
        q.near = Locate(s.traffic[k], q.along, q.right, &q.heading);
        q.speed = s.traffic[k].speed;
        q.length = s.traffic[k].length;
    }
    for (const Placed& v : placed_) {
            if (!v.near) continue;
            const float along = v.along, right = v.right, heading = v.heading;
            // A car crossing the path just ahead (a junction, a ring's give-way) leads it as
            // if standing until it is across: traffic gives way to what is in its own lane,
            // not to a truck coming from the side. One that waits for the truck does not count
            // (waiting for it too would leave both standing), nor the other carriageway's.
            if (heading <= 0.7f) {
                const float across = std::fabs(right + shift_) - 0.5f * v.length * std::sqrt(std::max(0.0f, 1 - heading * heading));
                const float gap = along - kFrontAhead - 2.0f;
                if (heading > -0.7f && v.speed > 1.0f && across < 2.0f && gap > -2.0f && gap < 35.0f && gap < leaderGap)
                    leaderGap = std::max(gap, 0.0f), leaderSpeed = 0;
                continue;
            }
            const bool inLane = std::fabs(right + shift_) < 2.2f ||
                                (pass_ == Pass::Out && std::fabs(right + kLaneWidth) < 2.0f) ||
                                (pass_ == Pass::Back && std::fabs(right) < 2.0f);
            const float gap = along - 0.5f * v.length - kFrontAhead;
            if (!inLane || gap < -2.0f || gap > model.lookAhead) continue;
            if (gap < leaderGap) leaderGap = std::max(gap, 0.0f), leaderSpeed = std::max(0.0f, v.speed);
        }
    leaderGap_ = leaderGap;

    // Speed: the least of the cruise, the bends ahead (braking into them in time) and the stop.
    float v = cruise_;
    for (size_t i = segment_; i < points_.size() && cumulative_[i] - s_ < kPreview; ++i) {
        const float ahead = std::max(0.0f, cumulative_[i] - s_ - 8.0f);
        v = std::min(v, std::sqrt(bendSpeed_[i] * bendSpeed_[i] + 2 * bendDeceleration * ahead));
    }
    const float stopAt = std::max(0.0f, left - 0.5f);
    v = std::min(v, std::sqrt(endSpeed_ * endSpeed_ + 2 * stopDeceleration * stopAt));
    if (endSpeed_ <= 0 && left < 0.5f) v = 0;
    if (!reverse_) {
        Overtake(s, leaderGap, leaderSpeed, v);
        // Still out in the fast lane where it ends (and no room yet to go back in): drop back.
        if (pass_ == Pass::Passing && !MayPass(150.0f)) v = std::min(v, std::max(s.speed - 1.5f, 5.0f));
    }
    // Close behind a vehicle that stands: stand too, on the brakes, rather than creep up to it.
    if (v > 0 && leaderGap < model.minimumGap + 4.0f && leaderSpeed < 1.0f) v = 0;
    target_ = v;
    c.signal = pass_ == Pass::SignalOut || pass_ == Pass::Out ? -1 : pass_ == Pass::SignalBack || pass_ == Pass::Back ? 1 : 0;

    // Steering: the circle through the rear axle, tangent to the truck, that meets the path
    // (or the lane beside it, overtaking) a lookahead ahead. Reversing, the point lies behind
    // and the same circle holds.
    const float lookahead = Clamp(2.2f * s.speed, reverse_ ? 5.0f : 7.0f, 30.0f);
    Vector2 target = PointAt(s_ + lookahead);
    if (shift_ > 0) {
        Vector2 d = target - PointAt(s_ + lookahead - 2.0f);
        const float l = glm::length(d);
        d = l > 1e-4f ? d / l : Vector2(0, 1);
        target -= Vector2(d.y, -d.x) * shift_;
    }
    const Vector2 fwd = glm::normalize(Vector2(s.forward.x, s.forward.z));
    const Vector2 right(fwd.y, -fwd.x);
    const Vector2 to = target - p;
    const float ld2 = std::max(glm::dot(to, to), 1.0f);
    const float x = glm::dot(to, right);
    const float angle = std::atan(2.0f * s.wheelbase * x / ld2) * kRad2Deg;
    const float wanted = s.lock > 0.1f ? Clamp(angle / s.lock, -1.0f, 1.0f) : 0.0f;
    // A hand on the wheel turns it over a few tenths of a second, never in a jerk.
    const float rate = 2.5f * s.dt;
    steer_ += Clamp(wanted - steer_, -rate, rate);
    c.steer = steer_;

    // Pedals: the traffic drivers' model says how hard to speed up or slow down behind the
    // vehicle ahead; the speed error does the rest. The throttle that holds a speed is
    // learned slowly, as the road's load and slope change.
    const float err = v - s.speed;
    float accel = Clamp(0.6f * err, -model.maxBraking, model.maxAcceleration);
    if (v > 0.5f && std::isfinite(leaderGap))
        accel = std::min(accel, TrafficSim::IdmAcceleration(model, s.speed, std::max(v, 0.5f), leaderGap, leaderSpeed));
    if (v <= 0.01f) {
        c.brake = s.speed > 1.5f ? 0.6f : 0.35f;
        // Behind a standing vehicle, harder the nearer it is.
        if (leaderGap < model.minimumGap + 4.0f) c.brake = std::max(c.brake, Clamp01(1.2f - leaderGap / (model.minimumGap + 4.0f)));
        c.handbrake = s.speed < 0.3f;
        gasHold_ = 0;
    } else if (accel > -0.15f) {
        gasHold_ = Clamp(gasHold_ + 0.04f * err * s.dt, 0.0f, 0.5f);
        c.gas = Clamp01(gasHold_ + 0.25f * accel + 0.08f * err);
    } else {
        gasHold_ = std::max(0.0f, gasHold_ - 0.1f * s.dt);
        c.brake = Clamp01(-accel / 3.0f);
    }
    finished_ = endSpeed_ > 0 ? left < 1.0f : (left < 1.0f && s.speed < 0.3f);
    return c;
}

} // namespace game
