#include "autopilot/AutopilotDriver.h"

#include <algorithm>
#include <cmath>

using namespace platform;

namespace game {

namespace {
float Cross(const Vector2& a, const Vector2& b) { return a.x * b.y - a.y * b.x; }
} // namespace

float AutopilotDriver::BendSpeed(float k) const {
    k = std::fabs(k);
    return k > 1e-5f ? std::sqrt(lateralAcceleration / k) : 1e9f;
}

void AutopilotDriver::Clear() {
    points_.clear();
    cumulative_.clear();
    bendSpeed_.clear();
    finished_ = false;
}

void AutopilotDriver::SetPath(const std::vector<Vector2>& in, bool reverse, float cruise, float endSpeed,
                              const std::vector<float>* limits) {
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
    for (size_t i = 0; i < in.size(); ++i) {
        const Vector2& p = in[i];
        const float limit = limits && i < limits->size() ? (*limits)[i] : 1e9f;
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        if (!raw.empty() && glm::length(p - raw.back()) <= 0.05f) {
            rawLimit.back() = std::min(rawLimit.back(), limit);
            continue;
        }
        raw.push_back(p);
        rawLimit.push_back(limit);
    }
    if (raw.size() < 2) return;
    points_.push_back(raw[0]);
    std::vector<float> limitAt{rawLimit[0]};
    float carry = 0;
    for (size_t i = 1; i < raw.size(); ++i) {
        const Vector2 a = raw[i - 1], b = raw[i];
        const float len = glm::length(b - a);
        float t = kSpacing - carry;
        while (t <= len) {
            points_.push_back(a + (b - a) * (t / len));
            limitAt.push_back(rawLimit[i - 1]);
            t += kSpacing;
        }
        carry = len - (t - kSpacing);
    }
    if (glm::length(raw.back() - points_.back()) > 0.05f) {
        points_.push_back(raw.back());
        limitAt.push_back(rawLimit.back());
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

    // Steering: the circle through the rear axle, tangent to the truck, that meets the path
    // a lookahead ahead. Reversing, the point lies behind and the same circle holds.
    const float lookahead = Clamp(2.2f * s.speed, reverse_ ? 5.0f : 7.0f, 30.0f);
    const Vector2 target = PointAt(s_ + lookahead);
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

    // Speed: the least of the cruise, the bends ahead (braking into them in time) and the stop.
    float v = cruise_;
    for (size_t i = segment_; i < points_.size() && cumulative_[i] - s_ < kPreview; ++i) {
        const float ahead = std::max(0.0f, cumulative_[i] - s_ - 8.0f);
        v = std::min(v, std::sqrt(bendSpeed_[i] * bendSpeed_[i] + 2 * bendDeceleration * ahead));
    }
    const float stopAt = std::max(0.0f, left - 0.5f);
    v = std::min(v, std::sqrt(endSpeed_ * endSpeed_ + 2 * stopDeceleration * stopAt));
    if (endSpeed_ <= 0 && left < 0.5f) v = 0;
    target_ = v;

    // Pedals: the traffic drivers' model says how hard to speed up or slow down behind the
    // vehicle ahead; the speed error does the rest. The throttle that holds a speed is
    // learned slowly, as the road's load and slope change.
    const float err = v - s.speed;
    float accel = Clamp(0.6f * err, -model.maxBraking, model.maxAcceleration);
    if (v > 0.5f && std::isfinite(s.leaderGap))
        accel = std::min(accel, TrafficSim::IdmAcceleration(model, s.speed, std::max(v, 0.5f), s.leaderGap, s.leaderSpeed));
    if (v <= 0.01f) {
        c.brake = s.speed > 1.5f ? 0.6f : 0.35f;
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
