// The game's own driver's decisions on paths laid out in the test: it steers back onto the
// path, slows ahead of bends and of the path's end, and keeps its gap to a slower vehicle.
#include <gtest/gtest.h>

#include <cmath>

#include "autopilot/AutopilotDriver.h"

using game::AutopilotDriver;
using platform::Vector2;
using platform::Vector3;

namespace {
AutopilotDriver::Sense At(float x, float z, float speed) {
    AutopilotDriver::Sense s;
    s.rearAxle = Vector3(x, 0, z);
    s.forward = Vector3(0, 0, 1);
    s.speed = speed;
    s.dt = 0.5f; // long steps: the wheel reaches where it is turned to
    return s;
}
} // namespace

TEST(AutopilotDriver, SteersTowardsThePathOnTheSideItLies) {
    // Forward and backward, the path to the truck's right asks for right steer (x right).
    struct Case { bool reverse; float pathX; float sign; } cases[] = {
        {false, 2, 1}, {false, -2, -1}, {true, 2, 1}, {true, -2, -1}};
    for (const Case& c : cases) {
        AutopilotDriver d;
        const float dir = c.reverse ? -1.0f : 1.0f;
        d.SetPath({Vector2(c.pathX, 0), Vector2(c.pathX, dir * 100)}, c.reverse, 10);
        const auto out = d.Step(At(0, 0, 3));
        EXPECT_GT(out.steer * c.sign, 0.05f) << "reverse " << c.reverse << " path x " << c.pathX;
    }
}

TEST(AutopilotDriver, SlowsForABendAndStopsAtTheEnd) {
    AutopilotDriver d;
    // 300 m straight, then a right-angle bend of 20 m radius.
    std::vector<Vector2> pts;
    for (int i = 0; i <= 30; ++i) pts.emplace_back(0.0f, 10.0f * static_cast<float>(i));
    for (int k = 1; k <= 10; ++k) {
        const float a = 1.5707963f * static_cast<float>(k) / 10.0f;
        pts.emplace_back(20 - 20 * std::cos(a), 300 + 20 * std::sin(a));
    }
    d.SetPath(pts, false, 22);
    d.Step(At(0, 0, 20));
    EXPECT_NEAR(d.targetSpeed(), 22, 0.01f); // the bend is far
    d.Step(At(0, 280, 20));
    // 20 m short of the bend: no faster than it can brake to the bend's speed in that distance.
    const float bend = d.BendSpeed(1 / 20.0f);
    EXPECT_LT(d.targetSpeed(), std::sqrt(bend * bend + 2 * d.bendDeceleration * 20) + 0.1f);
    EXPECT_LT(d.targetSpeed(), 10);
    EXPECT_GT(d.Step(At(0, 280, 20)).brake, 0);
    AutopilotDriver end;
    end.SetPath({Vector2(0, 0), Vector2(0, 20)}, false, 10);
    EXPECT_LT(end.Step(At(0, 19, 4)).gas, 0.01f);
    const auto stopped = end.Step(At(0, 19.8f, 0));
    EXPECT_TRUE(stopped.handbrake);
    EXPECT_TRUE(end.Finished());
}

TEST(AutopilotDriver, KeepsItsGapBehindASlowerVehicle) {
    AutopilotDriver free, behind;
    free.SetPath({Vector2(0, 0), Vector2(0, 2000)}, false, 22);
    behind.SetPath({Vector2(0, 0), Vector2(0, 2000)}, false, 22);
    auto s = At(0, 0, 22);
    EXPECT_EQ(free.Step(s).brake, 0);
    s.leaderGap = 15;
    s.leaderSpeed = 10;
    const auto c = behind.Step(s);
    EXPECT_GT(c.brake, 0.2f);
    EXPECT_EQ(c.gas, 0);
}
