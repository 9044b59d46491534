// The cruise hold on its own, against a point-mass truck: it settles on the set speed,
// does not wind up on a climb it cannot hold, calls the retarder only past what the engine
// brakes, and turns bad figures into a safe output.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "cockpit/CruiseGovernor.h"

using game::CruiseGovernor;

namespace {

// 8 t, 9 kN of pull per unit of throttle, 60 kN of brakes; `grade` positive uphill.
struct PointTruck {
    float kmh = 80, grade = 0;
    static constexpr float kMass = 8000, kPull = 9000, kBrakes = 60000;
    CruiseGovernor::Truck Figures() const { return {kmh, kMass, kPull, kBrakes}; }
    void Step(const CruiseGovernor::Output& out, float dt) {
        const float v = kmh / 3.6f;
        const float load = 0.5f * 1.2f * 6.0f * v * v + 0.007f * kMass * 9.81f + kMass * 9.81f * grade;
        const float engineBraking = out.throttle < 0.05f ? 1500.0f * (1 - out.throttle / 0.05f) : 0.0f;
        const float force = out.throttle * kPull - engineBraking - out.brake * kBrakes - load;
        kmh = std::max(0.0f, kmh + force / kMass * dt * 3.6f);
    }
};

TEST(CruiseGovernor, SettlesOnTheSetSpeedAndRecoversFromAClimbWithoutOvershoot) {
    CruiseGovernor hold;
    PointTruck t;
    hold.Reset(t.Figures(), 0);
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < 60 * 50; ++i) {
        t.Step(hold.Step(80, t.Figures(), 0.02f), 0.02f);
        low = std::min(low, t.kmh);
        high = std::max(high, t.kmh);
    }
    EXPECT_NEAR(t.kmh, 80, 0.1);
    EXPECT_GT(low, 78.5f);
    EXPECT_LT(high, 80.5f);

    // A 10 % climb is more than full throttle holds: the speed drops, the output stays
    // pinned at full throttle, and over the top the hold comes back without a wound-up surge.
    t.grade = 0.1f;
    for (int i = 0; i < 60 * 50; ++i) t.Step(hold.Step(80, t.Figures(), 0.02f), 0.02f);
    EXPECT_LT(t.kmh, 75);
    EXPECT_FLOAT_EQ(hold.Step(80, t.Figures(), 0.02f).throttle, 1.0f);
    t.grade = 0;
    high = 0;
    for (int i = 0; i < 90 * 50; ++i) {
        t.Step(hold.Step(80, t.Figures(), 0.02f), 0.02f);
        high = std::max(high, t.kmh);
    }
    std::printf("over the top of the climb: up to %.1f km/h\n", high);
    EXPECT_LT(high, 82.0f);
    EXPECT_NEAR(t.kmh, 80, 0.3);
}

TEST(CruiseGovernor, DownhillTheEngineBrakesFirstThenTheRetarder) {
    const struct { float grade; bool retarder; } cases[] = {{-0.01f, false}, {-0.06f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grade);
        CruiseGovernor hold;
        PointTruck t;
        t.grade = c.grade;
        hold.Reset(t.Figures(), 0);
        float high = 0, brake = 0;
        for (int i = 0; i < 60 * 50; ++i) {
            const auto out = hold.Step(80, t.Figures(), 0.02f);
            EXPECT_TRUE(out.throttle == 0 || out.brake == 0) << "never both";
            brake = std::max(brake, out.brake);
            t.Step(out, 0.02f);
            high = std::max(high, t.kmh);
        }
        EXPECT_LT(high, 82.0f);
        EXPECT_NEAR(t.kmh, 80, 0.5);
        EXPECT_EQ(brake > 0, c.retarder);
        EXPECT_LE(brake, CruiseGovernor::kMaxBrake);
    }
}

TEST(CruiseGovernor, BadFiguresGiveASafeOutput) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const CruiseGovernor::Truck trucks[] = {
        {nan, 8000, 9000, 60000}, {80, nan, 9000, 60000}, {80, 0, 0, 0},
        {80, 8000, inf, 60000},   {80, -5, -9000, -1},    {inf, 8000, 9000, 60000},
    };
    for (const auto& t : trucks) {
        CruiseGovernor hold;
        hold.Reset(t, nan);
        for (float dt : {0.02f, nan, -1.0f, 1e9f}) {
            const auto out = hold.Step(80, t, dt);
            EXPECT_TRUE(out.throttle >= 0 && out.throttle <= 1) << out.throttle;
            EXPECT_TRUE(out.brake >= 0 && out.brake <= CruiseGovernor::kMaxBrake) << out.brake;
            EXPECT_TRUE(std::isfinite(hold.learned()));
        }
    }
}

} // namespace
