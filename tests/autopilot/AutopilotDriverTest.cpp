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

namespace {
using Vehicle = AutopilotDriver::Vehicle;
using Pass = AutopilotDriver::Pass;

// A car on the straight path along +z: x metres right of it, its middle z, its speed; the
// other way round when `oncoming`.
Vehicle Car(float x, float z, float speed, float length = 4.4f, bool oncoming = false) {
    Vehicle v;
    v.position = Vector2(x, z);
    v.forward = Vector2(0, oncoming ? -1.0f : 1.0f);
    v.speed = speed;
    v.length = length;
    return v;
}

// A car driving across the path (towards +x) at x, z.
Vehicle Crossing(float x, float z, float speed) {
    Vehicle v = Car(x, z, speed);
    v.forward = Vector2(1, 0);
    return v;
}

// 5 km of straight highway with a fast lane to the left all along (or none).
AutopilotDriver Highway(bool fastLane = true) {
    AutopilotDriver d;
    std::vector<Vector2> pts;
    for (int i = 0; i <= 50; ++i) pts.emplace_back(0.0f, 100.0f * static_cast<float>(i));
    const std::vector<uint8_t> passing(pts.size(), fastLane ? 1 : 0);
    d.SetPath(pts, false, 22, 0, nullptr, &passing);
    return d;
}

AutopilotDriver::Sense With(AutopilotDriver::Sense s, const std::vector<Vehicle>& cars) {
    s.traffic = cars.data();
    s.trafficCount = cars.size();
    s.dt = 0.1f;
    return s;
}
} // namespace

TEST(AutopilotDriver, FindsItsLeaderAmongTheTrafficAlongItsLane) {
    // The truck's rear axle at z 500 (its cab's front 6 m on), at 20 m/s.
    struct Case { const char* what; Vehicle car; bool brakes; } cases[] = {
        {"slower, ahead in the lane", Car(0.3f, 540, 8), true},
        {"standing, just ahead", Car(0, 520, 0), true},
        {"ahead in the lane to the left", Car(-3.6f, 530, 0), false},
        {"in the lane, coming the other way", Car(0, 540, 20, 4.4f, true), false},
        {"behind the truck", Car(0, 470, 0), false},
        {"crossing the lane just ahead", Crossing(1, 530, 8), true},
        {"waiting at the side for the truck to pass", Crossing(-5, 530, 0), false},
        {"crossing far ahead", Crossing(0, 620, 8), false},
    };
    for (const Case& c : cases) {
        AutopilotDriver d = Highway(false);
        const std::vector<Vehicle> cars{c.car};
        const auto out = d.Step(With(At(0, 500, 20), cars));
        EXPECT_EQ(out.brake > 0.2f, c.brakes) << c.what;
        EXPECT_EQ(std::isfinite(d.leaderGap()), c.brakes) << c.what;
        if (c.brakes) {
            EXPECT_EQ(out.gas, 0) << c.what;
        }
    }
    // Close behind one that stands, stopped: it stands on the brakes and does not creep up.
    AutopilotDriver d = Highway(false);
    const std::vector<Vehicle> queue{Car(0, 500 + 6 + 5 + 2.2f, 0)};
    const auto held = d.Step(With(At(0, 500, 0), queue));
    EXPECT_EQ(held.gas, 0);
    EXPECT_TRUE(held.handbrake);
    EXPECT_EQ(d.targetSpeed(), 0);
}

TEST(AutopilotDriver, OvertakesOnlyWhenTheLaneToItsLeftIsClear) {
    // A lorry 40 m ahead at 14 m/s; the truck cruises at 22 and goes 20.
    const Vehicle lorry = Car(0, 500 + 6 + 40 + 4.25f, 14, 8.5f);
    struct Case { const char* what; std::vector<Vehicle> cars; bool fastLane; bool overtakes; } cases[] = {
        {"the fast lane empty", {lorry}, true, true},
        {"a car beside the trailer in the fast lane", {lorry, Car(-3.6f, 490, 20)}, true, false},
        {"a car coming up fast from 60 m behind", {lorry, Car(-3.6f, 500 - 13 - 60, 33)}, true, false},
        {"a car far behind, no faster", {lorry, Car(-3.6f, 500 - 13 - 60, 20)}, true, true},
        {"a slow car ahead in the fast lane", {lorry, Car(-3.6f, 560, 15)}, true, false},
        {"no fast lane (a city, a connector)", {lorry}, false, false},
        {"the vehicle ahead is hardly slower", {Car(0, 550, 21)}, true, false},
    };
    for (const Case& c : cases) {
        AutopilotDriver d = Highway(c.fastLane);
        const auto out = d.Step(With(At(0, 500, 20), c.cars));
        EXPECT_EQ(d.pass() == Pass::SignalOut, c.overtakes) << c.what;
        EXPECT_EQ(out.signal == -1, c.overtakes) << c.what;
        EXPECT_EQ(d.laneShift(), 0) << c.what; // it signals before it moves over
    }
}

TEST(AutopilotDriver, PassesAndComesBackSignallingAndGivesUpForACarInTheWay) {
    // Driven through: the truck keeps 20 m/s and goes where it steers (x = -laneShift); the
    // lorry keeps 14 m/s in the right-hand lane.
    AutopilotDriver d = Highway();
    float z = 500, lorryZ = 550;
    bool signalledOut = false, signalledBack = false, wasOut = false;
    float shiftBeforeSignal = 0;
    for (int i = 0; i < 600 && !(wasOut && d.pass() == Pass::None); ++i) {
        const std::vector<Vehicle> cars{Car(0, lorryZ, 14, 8.5f)};
        const auto out = d.Step(With(At(-d.laneShift(), z, 20), cars));
        if (out.signal == -1 && !signalledOut) signalledOut = true, shiftBeforeSignal = d.laneShift();
        if (out.signal == 1) signalledBack = true;
        if (d.pass() == Pass::Passing) {
            wasOut = true;
            EXPECT_NEAR(d.laneShift(), AutopilotDriver::kLaneWidth, 1e-3f);
        }
        z += 20 * 0.1f;
        lorryZ += 14 * 0.1f;
    }
    EXPECT_TRUE(signalledOut);
    EXPECT_EQ(shiftBeforeSignal, 0);
    EXPECT_TRUE(wasOut);
    EXPECT_TRUE(signalledBack);
    EXPECT_EQ(d.pass(), Pass::None);
    EXPECT_EQ(d.laneShift(), 0);
    // Back in only with the lorry well behind the trailer.
    EXPECT_GT(z - AutopilotDriver::kRearBehind - (lorryZ + 4.25f), 10);

    // A car comes up in the fast lane while the truck signals, or while it moves over: it
    // stays, or goes back, and never reaches the fast lane with the car there.
    for (float moveOverFor : {0.0f, 1.0f}) {
        AutopilotDriver e = Highway();
        float ez = 500, elorry = 550;
        std::vector<Vehicle> cars{Car(0, elorry, 14, 8.5f)};
        float t = 0;
        while (t < 2.0f + moveOverFor) {
            cars[0].position.y = elorry;
            e.Step(With(At(-e.laneShift(), ez, 20), cars));
            ez += 2, elorry += 1.4f, t += 0.1f;
        }
        ASSERT_NE(e.pass(), Pass::None) << moveOverFor;
        const float shiftThen = e.laneShift();
        cars.push_back(Car(-3.6f, ez - 8, 26)); // beside the trailer
        for (int i = 0; i < 50; ++i) {
            cars[0].position.y = elorry;
            cars[1].position.y += 2.6f;
            e.Step(With(At(-e.laneShift(), ez, 20), cars));
            EXPECT_LE(e.laneShift(), shiftThen + 1e-4f) << moveOverFor;
            ez += 2, elorry += 1.4f;
        }
    }
}
