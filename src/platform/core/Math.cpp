/*
 * Scalar, angle, vector and rotation helpers on top of glm, with no shared state. Angle steps go
 * through DeltaAngle, which uses Repeat to reduce a difference to the shorter way round. Rotations
 * built from directions normalise them first and fall back to the identity when one has no length.
 */
#include "platform/core/Math.h"

namespace platform {

// Floor, unlike fmod, brings negative input into range: Repeat(-30, 360) is -30 + 360 = 330. The
// clamp catches rounding at the ends.
float Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

// From 10 to 350 the raw 340 becomes -20; exactly half a turn gives -180.
float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    if (d >= 180.0f) d -= 360.0f;
    return d;
}

float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
    Vector3 d = target - current;
    float len = glm::length(d);
    // The zero test matters when maxDistance is negative, where the division below would otherwise
    // be 0 / 0.
    if (len <= maxDistance || len == 0.0f) return target;
    return current + d / len * maxDistance;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    float d = DeltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    // Aims at current + d, so the result can leave 0..360: from 350 towards 10 by 15 gives 365.
    return MoveTowards(current, current + d, maxDelta);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates exp(-x), the decay of a critically damped spring, so a long step settles
    // towards the target instead of blowing up.
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float original = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance still to cover is what caps the speed; target is shifted to match,
    // while original keeps the real goal.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    if ((original - current > 0.0f) == (out > original)) {
        out = original;
        velocity = (out - original) / deltaTime;
    }
    return out;
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    Vector3 n = Normalized(axis);
    if (n == Vector3(0)) return QuatIdentity();
    return glm::angleAxis(degrees * kDeg2Rad, n);
}

Quaternion Euler(float x, float y, float z) {
    // z first, then x, then y: the rightmost factor is applied first.
    return AngleAxis(y, Vec3::up) * AngleAxis(x, Vec3::right) * AngleAxis(z, Vec3::forward);
}

namespace {
// fmod keeps the sign, so -90 is lifted to 270. Values within 1e-4 of a full turn become 0, so
// tiny negative noise does not read as almost 360.
float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f - 1e-4f) r = 0.0f;
    return r;
}
} // namespace

Vector3 EulerAngles(const Quaternion& qIn) {
    Quaternion q = glm::normalize(qIn);
    // Rotation matrix of R = Ry * Rx * Rz; m[c][r] in glm's column-major layout.
    glm::mat3 m = glm::mat3_cast(q);
    // Row 1, column 2 of R is -sin(x).
    float sx = -m[2][1];
    sx = Clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the whole turn into y.
        y = std::atan2(-m[0][2], m[0][0]);
        // With x at plus or minus 90 degrees, y and z turn about the same line, so only their
        // combination can be recovered.
        z = 0.0f;
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Vector3 Normalized(const Vector3& v) {
    float len = glm::length(v);
    // Returns an exact zero, which callers here compare against to detect a missing direction.
    if (len < 1e-12f) return Vector3(0);
    return v / len;
}

Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal) {
    float sq = glm::dot(normal, normal);
    if (sq < 1e-12f) return v;
    return v - normal * (glm::dot(v, normal) / sq);
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = Normalized(forward);
    if (f == Vector3(0)) return QuatIdentity();
    Vector3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-12f) {
        // Looking straight along the up hint: pick any right that is perpendicular.
        r = glm::cross(std::fabs(f.x) < 0.9f ? Vec3::right : Vec3::forward, f);
        r = glm::cross(f, r);
        r = glm::cross(r, f);
    }
    r = Normalized(r);
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f); // columns: where X, Y and Z go
    return glm::normalize(glm::quat_cast(m));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::normalize(glm::slerp(a, b, Clamp01(t)));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation; the absolute value makes both give the smaller angle.
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    d = std::min(d, 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    // Angle reports 0 for nearly equal rotations, so this test also keeps the division below
    // defined.
    if (angle == 0.0f) return to;
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

float Angle(const Vector3& from, const Vector3& to) {
    float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.0f;
    float d = Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(d) * kRad2Deg;
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float a = Angle(from, to);
    // Forward to right about up gives +90, the reverse -90; a cross product perpendicular to the
    // axis counts as positive.
    float s = glm::dot(axis, glm::cross(from, to));
    return s < 0 ? -a : a;
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 f = Normalized(from), t = Normalized(to);
    if (f == Vector3(0) || t == Vector3(0)) return QuatIdentity();
    return glm::rotation(f, t);
}

Matrix4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s) {
    Matrix4 m = glm::mat4_cast(r);
    // Scaling the columns of the rotation applies scale first, then rotation, then translation.
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vector4(t, 1.0f);
    return m;
}

Color Lerp(const Color& a, const Color& b, float t) {
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

} // namespace platform
