// How the truck drives on a flat road: pulling away, top speed, gears, braking, turning,
// and a trailer following it through a turn.
#include "platform/vehicle/VehicleFixture.h"

namespace vehicle_test {
namespace {

class DrivingTest : public VehicleFixture {
protected:
    // Lets the truck settle on its springs.
    void Settle() { Seconds(1.0f); }

    // Full throttle until `kmh` or `limit` seconds; returns the time taken (limit if never).
    float AccelerateTo(Drv_CarControllerV3* cc, float kmh, float limit, std::vector<int>* gears = nullptr) {
        cc->gasInput = 1;
        cc->brakeInput = 0;
        float t = 0;
        while (t < limit && cc->speed < kmh) {
            Steps(1);
            t += kStep;
            if (gears && (gears->empty() || gears->back() != cc->currentGear)) gears->push_back(cc->currentGear);
        }
        return t;
    }
};

TEST_F(DrivingTest, FullThrottleReachesTopSpeedThroughEveryGearAndStaysStraight) {
    Ground();
    auto* cc = Truck({}, {0, 0.05f, -3500});
    settings->gearShiftingClips = {Clip("shift", 0.3f)}; // each shift makes its sound inside the step
    Settle();
    const Vector3 start = cc->transform().position();
    EXPECT_NEAR(cc->speed, 0.0f, 0.5f);

    std::vector<int> gears;
    const float to80 = AccelerateTo(cc, 80, 60, &gears);
    float top = 0;
    for (int i = 0; i < 60 * 50; ++i) {
        Steps(1);
        top = std::max(top, cc->speed);
        if (gears.back() != cc->currentGear) gears.push_back(cc->currentGear);
    }
    RecordProperty("zero_to_80_s", std::to_string(to80));
    RecordProperty("top_speed_kmh", std::to_string(top));
    std::printf("0-80 km/h %.1f s, top speed %.1f km/h, top gear %d\n", to80, top, cc->currentGear);

    // A heavy truck: neither a sports car nor a tractor.
    EXPECT_GT(to80, 8.0f);
    EXPECT_LT(to80, 40.0f);
    EXPECT_GT(top, cc->maxspeed - 6);
    EXPECT_LT(top, cc->maxspeed + 3);
    // Up through the box one gear at a time, into the high gears.
    ASSERT_FALSE(gears.empty());
    EXPECT_EQ(gears.front(), 0);
    for (size_t i = 1; i < gears.size(); ++i) EXPECT_EQ(gears[i], gears[i - 1] + 1) << "gear sequence step " << i;
    EXPECT_GE(gears.back(), 9);
    // Straight ahead, wheels down.
    const Vector3 p = cc->transform().position();
    EXPECT_LT(std::fabs(p.x - start.x), 3.0f);
    EXPECT_GT(Upright(cc->transform()), 0.99f);
    for (WheelCollider* w : cc->AllWheels()) EXPECT_TRUE(w->isGrounded());
    EXPECT_EQ(ChildCount(cc->transform(), "Gear Shifting AudioSource"), 0); // all played out
}

TEST_F(DrivingTest, BrakesFrom80WithinAPlausibleDistanceAndShiftsDownToFirst) {
    Ground();
    auto* cc = Truck();
    Settle();
    ASSERT_LT(AccelerateTo(cc, 80, 60), 60.0f);
    const int gearAt80 = cc->currentGear;
    const Vector3 from = cc->transform().position();
    const float yaw = Yaw(cc->transform());
    cc->gasInput = 0;
    cc->brakeInput = 1;
    float t = 0;
    std::vector<int> gears{gearAt80};
    while (cc->speed > 0.5f && t < 30) {
        Steps(1);
        t += kStep;
        if (gears.back() != cc->currentGear) gears.push_back(cc->currentGear);
    }
    const float distance = Distance(cc->transform().position(), from);
    std::printf("80-0 km/h in %.1f m, %.1f s\n", distance, t);
    EXPECT_GT(distance, 25.0f);
    EXPECT_LT(distance, 70.0f);
    EXPECT_LT(std::fabs(DeltaAngle(yaw, Yaw(cc->transform()))), 3.0f);
    // Down through the box to first gear by the time it stands.
    Seconds(2);
    EXPECT_EQ(cc->currentGear, 0);
    for (size_t i = 1; i < gears.size(); ++i) EXPECT_EQ(gears[i], gears[i - 1] - 1) << "gear sequence step " << i;
    EXPECT_GE(gears.size(), 4u);
}

TEST_F(DrivingTest, FullLockAtWalkingPaceTurnsATightCircle) {
    Ground();
    auto* cc = Truck();
    Settle();
    cc->steerInput = 1;
    ASSERT_LT(AccelerateTo(cc, 8, 20), 20.0f);
    cc->gasInput = 0.15f;
    // Drive a good part of the circle and measure it from the path of the body.
    std::vector<Vector3> path;
    for (int i = 0; i < 30 * 50; ++i) {
        Steps(1);
        cc->gasInput = cc->speed < 10 ? 0.3f : 0.0f;
        if (i % 5 == 0) path.push_back(cc->transform().position());
    }
    Vector3 c{0};
    for (auto& p : path) c += p;
    c /= static_cast<float>(path.size());
    float r = 0, rmin = 1e9f, rmax = 0;
    for (auto& p : path) {
        const float d = glm::length(Vector2(p.x - c.x, p.z - c.z));
        r += d;
        rmin = std::min(rmin, d);
        rmax = std::max(rmax, d);
    }
    r /= static_cast<float>(path.size());
    std::printf("turning radius %.1f m (%.1f..%.1f) at %.1f km/h\n", r, rmin, rmax, cc->speed);
    EXPECT_GT(r, 5.0f);
    EXPECT_LT(r, 12.0f);
    EXPECT_LT(rmax - rmin, 1.5f); // a circle, not a spiral
    EXPECT_GT(Upright(cc->transform()), 0.98f);
}

TEST_F(DrivingTest, SteeringLockShrinksWithSpeed) {
    Ground();
    auto* cc = Truck();
    Settle();
    cc->steerInput = 1;
    Steps(2);
    const float standing = cc->frontWheelColliders[0]->steerAngle;
    cc->steerInput = 0;
    AccelerateTo(cc, 100, 90);
    cc->steerInput = 1;
    Steps(1);
    const float fast = cc->frontWheelColliders[0]->steerAngle;
    EXPECT_GT(standing, 30.0f);
    EXPECT_LT(fast, standing * 0.5f);
    // Inner wheel turns more than the outer one.
    EXPECT_GT(cc->frontWheelColliders[1]->steerAngle, cc->frontWheelColliders[0]->steerAngle);
}

TEST_F(DrivingTest, HoldingTheBrakeAtAStandstillBacksUpInTheAutomaticBox) {
    Ground();
    auto* cc = Truck();
    Settle();
    cc->brakeInput = 1;
    Seconds(3);
    EXPECT_EQ(cc->direction, -1);
    EXPECT_EQ(cc->currentGear, 0);
    const float z = cc->transform().position().z;
    Seconds(3);
    EXPECT_LT(cc->transform().position().z, z - 1.0f);
    EXPECT_LE(cc->speed, cc->maxReverseSpeed + 1);
    // The gas pedal brakes it, then takes it forward again.
    cc->brakeInput = 0;
    cc->gasInput = 1;
    Seconds(4);
    EXPECT_EQ(cc->direction, 1);
    EXPECT_GT(glm::dot(cc->rigid->velocity(), cc->transform().forward()), 0.5f);
}

TEST_F(DrivingTest, SixWheelTruckWithTrailerFollowsThroughATurnWithoutCouplingStrain) {
    Ground();
    TruckSpec s;
    s.rearAxles = 2;
    auto* cc = Truck(s);
    auto* trailer = Trailer(cc);
    auto* joint = trailer->gameObject().GetComponent<ConfigurableJoint>();
    Settle();
    ASSERT_EQ(joint->connectedBody(), cc->rigid.get());

    auto gap = [&] {
        const Vector3 a = cc->transform().Find("Static/ConnectPoint")->position();
        const Vector3 b = trailer->transform().TransformPoint(joint->anchor);
        return Distance(a, b);
    };
    float maxGap = gap();
    auto drive = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) {
            Steps(1);
            cc->gasInput = cc->speed < 30 ? 0.6f : 0.0f;
            maxGap = std::max(maxGap, gap());
            ASSERT_TRUE(IsFinite(trailer->transform().position()));
            ASSERT_GT(Upright(trailer->transform()), 0.95f);
        }
    };
    drive(12);
    const float yaw0 = Yaw(cc->transform());
    cc->steerInput = 0.5f;
    float turned = 0;
    for (int i = 0; i < 40 && turned < 90; ++i) {
        drive(0.5f);
        turned = std::fabs(DeltaAngle(yaw0, Yaw(cc->transform())));
        // The trailer bends behind the truck but never folds up.
        EXPECT_LT(std::fabs(DeltaAngle(Yaw(cc->transform()), Yaw(trailer->transform()))), 60.0f);
    }
    EXPECT_GE(turned, 90.0f);
    cc->steerInput = 0;
    drive(15);
    std::printf("coupling gap at most %.3f m, articulation after straightening %.1f deg\n", maxGap,
                DeltaAngle(Yaw(cc->transform()), Yaw(trailer->transform())));
    EXPECT_LT(maxGap, 0.15f);
    EXPECT_LT(std::fabs(DeltaAngle(Yaw(cc->transform()), Yaw(trailer->transform()))), 8.0f);
    EXPECT_GT(cc->speed, 20.0f);
    for (auto& w : trailer->wheelColliders) EXPECT_TRUE(w->isGrounded());
}

} // namespace
} // namespace vehicle_test
