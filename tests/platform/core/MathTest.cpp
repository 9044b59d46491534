/*
 * Checks the rotation, interpolation, angle and colour helpers against values worked out by hand.
 * Rotations are compared by the vectors they turn or by the angle between them, because different
 * numbers can describe the same rotation. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "platform/core/Math.h"

using namespace platform;

namespace {
// Compares each component on its own, so a failure shows which axis is off.
void ExpectVec(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
} // namespace

TEST(Math, EulerTurnsZThenXThenY) {
    // Yaw +90 turns forward into right; pitch +90 tips forward down.
    ExpectVec(Euler(0, 90, 0) * Vec3::forward, Vec3::right);
    ExpectVec(Euler(90, 0, 0) * Vec3::forward, Vec3::down);
    ExpectVec(Euler(0, 0, 90) * Vec3::right, Vec3::up);
    // Order: roll first, then pitch, then yaw.
    Quaternion q = Euler(30, 40, 50);
    // The rightmost factor acts on a vector first, so this product rolls, then pitches, then yaws.
    Quaternion manual = AngleAxis(40, Vec3::up) * AngleAxis(30, Vec3::right) * AngleAxis(50, Vec3::forward);
    EXPECT_NEAR(Angle(q, manual), 0.0f, 1e-3f);
}

TEST(Math, EulerAnglesRoundTrip) {
    const Vector3 cases[] = {{0, 0, 0}, {10, 20, 30}, {350, 5, 270}, {45, 180, 0}, {80, 300, 120}};
    for (const auto& e : cases) {
        Vector3 back = EulerAngles(Euler(e));
        // Compares the rotations and not the triples, since one rotation can have several sets of
        // Euler angles.
        EXPECT_NEAR(Angle(Euler(back), Euler(e)), 0.0f, 1e-2f) << e.x << "," << e.y << "," << e.z;
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
    }
    ExpectVec(EulerAngles(Euler(10, 20, 30)), {10, 20, 30}, 1e-3f);
    // Negative angles come back wrapped into 0 to 360: -10 becomes 350 and -20 becomes 340.
    ExpectVec(EulerAngles(Euler(-10, -20, 0)), {350, 340, 0}, 1e-3f);
}

TEST(Math, ScalarHelpers) {
    EXPECT_FLOAT_EQ(Lerp(0, 10, 2.0f), 10);
    EXPECT_FLOAT_EQ(Lerp(0, 10, -1.0f), 0);
    EXPECT_FLOAT_EQ(Lerp(0, 10, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(Clamp01(1.5f), 1);
    EXPECT_FLOAT_EQ(Clamp01(-0.5f), 0);
    // The difference takes the short way round. An exact half turn comes out as -180, not 180.
    struct { float a, b, delta; } deltas[] = {{10, 350, -20}, {350, 10, 20}, {0, 180, -180}, {0, 540, -180},
                                              {90, -90, -180}, {0, 720, 0}, {-30, 30, 60}};
    for (auto& d : deltas) EXPECT_NEAR(DeltaAngle(d.a, d.b), d.delta, 1e-4f) << d.a << " -> " << d.b;
    // The result is not wrapped: 350 + 20 * 0.5 = 360.
    EXPECT_NEAR(LerpAngle(350, 10, 0.5f), 360.0f, 1e-4f);
    EXPECT_NEAR(LerpAngle(10, 350, 0.5f), 0.0f, 1e-4f);
    // The fraction is clamped to 1, so the result is 10 - 20 = -10.
    EXPECT_NEAR(LerpAngle(10, 350, 3.0f), -10.0f, 1e-4f);
    EXPECT_FLOAT_EQ(MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(MoveTowards(0, 10, 30), 10);
    EXPECT_FLOAT_EQ(MoveTowards(0, -10, 3), -3);
    ExpectVec(MoveTowards(Vector3(0), Vector3(10, 0, 0), 4), {4, 0, 0});
    // A step longer than the remaining distance stops at the target.
    ExpectVec(MoveTowards(Vector3(0), Vector3(1, 0, 0), 4), {1, 0, 0});
}

TEST(Math, SlerpAndLookRotation) {
    Quaternion a = Euler(0, 0, 0), b = Euler(0, 90, 0);
    EXPECT_NEAR(Angle(Slerp(a, b, 0.5f), Euler(0, 45, 0)), 0, 1e-3f);
    EXPECT_NEAR(Angle(Slerp(a, b, 7.0f), b), 0, 1e-3f); // clamped
    ExpectVec(LookRotation(Vec3::right) * Vec3::forward, Vec3::right);
    // The direction need not have unit length.
    ExpectVec(LookRotation(Vector3(0, 0, -5)) * Vec3::up, Vec3::up);
    EXPECT_NEAR(Angle(LookRotation(Vector3(1, 0, 1)), Euler(0, 45, 0)), 0, 1e-3f);
    // Straight up: still a valid rotation looking up.
    ExpectVec(LookRotation(Vec3::up) * Vec3::forward, Vec3::up);
}

TEST(Math, ColorsFromBytes) {
    // Bytes are divided by 255, so 102 becomes 0.4.
    Color c = Color::FromBytes(102, 255, 41, 200);
    EXPECT_NEAR(c.r, 0.4f, 1e-6f);
    EXPECT_NEAR(c.g, 1.0f, 1e-6f);
    EXPECT_NEAR(c.a, 200.0f / 255.0f, 1e-6f);
}
