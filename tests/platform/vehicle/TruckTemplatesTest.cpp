// The trucks and a trailer of the game's own content, on a flat road: each truck pulls away,
// reaches its top speed and stops like a truck, and a coupled trailer follows it round.
#include "platform/vehicle/TruckTemplateFixture.h"

namespace vehicle_test {
namespace {

class TruckTemplatesTest : public TruckTemplateFixture {
protected:
    void SetUp() override {
        TruckTemplateFixture::SetUp();
        Ground();
    }
};

TEST_F(TruckTemplatesTest, EveryTruckPullsAwayReachesItsTopSpeedAndStops) {
    float x = -60;
    for (const char* name : {"Renault", "Daf", "Iveco", "Volvo", "Ford", "Mercedes", "Scania"}) {
        SCOPED_TRACE(name);
        auto* cc = Spawn(name, {x += 15, 0.05f, -3500});
        ASSERT_NE(cc, nullptr);
        Seconds(1);
        cc->gasInput = 1;
        float t = 0, to80 = -1;
        for (; t < 80 && cc->speed < cc->maxspeed - 3; t += kStep) {
            Steps(1);
            if (to80 < 0 && cc->speed >= 80) to80 = t;
        }
        EXPECT_GT(to80, 8.0f);
        EXPECT_LT(to80, 30.0f);
        EXPECT_LT(t, 80.0f) << "top speed " << cc->speed;
        const float toTop = t;
        cc->gasInput = 0;
        cc->brakeInput = 0.3f;
        while (cc->speed > 80) Steps(1);
        cc->brakeInput = 1;
        const Vector3 from = cc->transform().position();
        for (t = 0; cc->speed > 0.5f && t < 20; t += kStep) Steps(1);
        const float distance = Distance(from, cc->transform().position());
        std::printf("%-9s 0-80 km/h %.1f s, %.0f km/h after %.1f s, 80-0 km/h %.1f m\n", name, to80, cc->maxspeed - 3,
                    toTop, distance);
        EXPECT_GT(distance, 25.0f);
        EXPECT_LT(distance, 60.0f);
        EXPECT_GT(Upright(cc->transform()), 0.99f);
        DestroyImmediate(&cc->gameObject());
    }
}

// Rolling without the engine, a tractor slows as the air and its tyres hold it back: little
// in town, where the tyres' 0.7 % of its weight is most of it, and three times as much at
// highway speed, where the air takes over. (A body drag in proportion to the speed slowed it
// as hard at 40 km/h as the air does at 90.) On part throttle it settles at a steady speed.
TEST_F(TruckTemplatesTest, TheAirAndTheTyresHoldATractorBack) {
    auto* cc = Spawn("Renault", {0, 0.05f, -3500});
    ASSERT_NE(cc, nullptr);
    Seconds(1);
    const struct { float from, lostLow, lostHigh; } coasts[] = {{40, 3, 7}, {90, 9, 16}};
    for (const auto& c : coasts) {
        SCOPED_TRACE(c.from);
        cc->engineRunning = true;
        cc->fuelInput = 1;
        cc->gasInput = 1;
        while (cc->speed < c.from + 0.5f) Steps(1);
        cc->gasInput = 0;
        cc->engineRunning = false; // no engine braking: the road load alone
        const float v0 = cc->speed;
        Seconds(10);
        std::printf("coasting from %.0f km/h: %.1f km/h lost in 10 s\n", v0, v0 - cc->speed);
        EXPECT_GT(v0 - cc->speed, c.lostLow);
        EXPECT_LT(v0 - cc->speed, c.lostHigh);
    }
    cc->engineRunning = true;
    cc->gasInput = 0.2f;
    Seconds(90);
    const float settled = cc->speed;
    Seconds(20);
    std::printf("a fifth of the throttle: %.1f km/h, then %.1f km/h\n", settled, cc->speed);
    EXPECT_NEAR(cc->speed, settled, 1.0f) << "a steady speed";
    EXPECT_LT(cc->speed, cc->maxspeed - 10);
}

TEST_F(TruckTemplatesTest, CoupledTrailerFollowsTheTruckRound) {
    auto* cc = Spawn("Renault", {0, 0.05f, -3500});
    ASSERT_NE(cc, nullptr);
    auto* trailer = Couple(cc, "CurtainSide");
    ASSERT_NE(trailer, nullptr);
    auto* joint = trailer->gameObject().GetComponent<ConfigurableJoint>();
    const Transform* fifth = cc->transform().Find("Static/ConnectPoint");
    float gap = 0;
    float yaw0 = 0;
    for (int i = 0; i < 60 * 50; ++i) {
        if (i == 50) yaw0 = Yaw(cc->transform());
        cc->gasInput = cc->speed < 25 ? 0.6f : 0.0f;
        cc->steerInput = i > 15 * 50 && i < 35 * 50 ? 0.6f : 0.0f;
        Steps(1);
        gap = std::max(gap, Distance(fifth->position(), trailer->transform().TransformPoint(joint->anchor)));
        ASSERT_GT(Upright(trailer->transform()), 0.95f) << "at " << i * kStep << " s";
        ASSERT_LT(std::fabs(DeltaAngle(Yaw(cc->transform()), Yaw(trailer->transform()))), 70.0f) << "at " << i * kStep << " s";
    }
    EXPECT_GT(std::fabs(DeltaAngle(yaw0, Yaw(cc->transform()))), 60.0f); // it did go round
    EXPECT_LT(gap, 0.15f);
    EXPECT_LT(std::fabs(DeltaAngle(Yaw(cc->transform()), Yaw(trailer->transform()))), 8.0f);
    EXPECT_GT(cc->speed, 15.0f);
}

} // namespace
} // namespace vehicle_test
