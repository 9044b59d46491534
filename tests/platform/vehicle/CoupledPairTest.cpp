// The starter tractor with the game's 7.5 t curtain-side trailer coupled as the game couples
// it: pulling away, braking from highway speed, a tight turn and backing up, with the
// king-pin staying on the fifth wheel and the pair still at rest.
#include "platform/vehicle/TruckTemplateFixture.h"

namespace vehicle_test {
namespace {

class CoupledPairTest : public TruckTemplateFixture {
protected:
    void SetUp() override {
        TruckTemplateFixture::SetUp();
        Ground();
        cc = Spawn("Renault", {0, 0.05f, -3500});
        ASSERT_NE(cc, nullptr);
        trailer = Couple(cc, "CurtainSide");
        ASSERT_NE(trailer, nullptr);
        joint = trailer->gameObject().GetComponent<ConfigurableJoint>();
        fifth = cc->transform().Find("Static/ConnectPoint");
        Seconds(2);
    }
    float Gap() const { return Distance(fifth->position(), trailer->transform().TransformPoint(joint->anchor)); }
    // Steps while tracking the widest gap and the trailer staying upright.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += kStep) {
            Steps(1);
            maxGap = std::max(maxGap, Gap());
            ASSERT_GT(Upright(trailer->transform()), 0.95f);
        }
    }
    float Articulation() const { return DeltaAngle(Yaw(cc->transform()), Yaw(trailer->transform())); }

    Drv_CarControllerV3* cc = nullptr;
    Drv_TruckTrailer* trailer = nullptr;
    ConfigurableJoint* joint = nullptr;
    const Transform* fifth = nullptr;
    float maxGap = 0;
};

TEST_F(CoupledPairTest, PullsAwayAndBrakesLikeALoadedArticulatedTruck) {
    ASSERT_NEAR(trailer->rigid->mass(), 7500, 1);
    cc->gasInput = 1;
    float t = 0;
    for (; cc->speed < 80 && t < 60; t += kStep) Run(kStep);
    const float to80 = t;
    while (cc->speed < 91 && t < 120) {
        Run(kStep);
        t += kStep;
    }
    ASSERT_GE(cc->speed, 91.0f) << "the pair reaches highway speed";
    cc->gasInput = 0;
    cc->brakeInput = 1;
    const Vector3 from = cc->transform().position();
    for (t = 0; cc->speed > 0.5f && t < 30; t += kStep) Run(kStep);
    const float stop = Distance(from, cc->transform().position());
    std::printf("Renault + CurtainSide (7.5 t): 0-80 km/h %.1f s, 91-0 km/h %.1f m, widest gap %.3f m\n", to80, stop,
                maxGap);
    EXPECT_GT(to80, 17.0f);
    EXPECT_LT(to80, 27.0f);
    EXPECT_GT(stop, 45.0f);
    EXPECT_LT(stop, 75.0f);
    EXPECT_LT(std::fabs(Articulation()), 3.0f) << "it stops straight";
    EXPECT_LT(maxGap, 0.15f);
}

TEST_F(CoupledPairTest, FollowsATightTurnAndBacksUpWithoutSpringingApartThenRestsStill) {
    const float yaw0 = Yaw(cc->transform());
    // Round a corner at walking pace, full lock, until the tractor has turned 120°.
    float turned = 0, widest = 0;
    for (float t = 0; std::fabs(turned) < 120 && t < 90; t += kStep) {
        cc->gasInput = cc->speed < 12 ? 0.5f : 0.0f;
        cc->steerInput = 1;
        Run(kStep);
        turned = DeltaAngle(yaw0, Yaw(cc->transform()));
        widest = std::max(widest, std::fabs(Articulation()));
    }
    EXPECT_GE(std::fabs(turned), 120.0f);
    // Straighten out: the trailer comes in line behind.
    cc->steerInput = 0;
    cc->gasInput = 0.4f;
    Run(15);
    const float straightAfterTurn = std::fabs(Articulation());
    // Stop, then back up straight, slowly, as into a bay. (Held steering while backing folds
    // any articulated truck; the driver corrects, and that is the player's part.)
    cc->gasInput = 0;
    cc->brakeInput = 1;
    Run(4);
    ASSERT_EQ(cc->direction, -1) << "holding the brake at a standstill selects reverse";
    const Vector3 before = cc->transform().position();
    cc->brakeInput = 0.4f;
    Run(8);
    const float backed = Distance(before, cc->transform().position());
    const float reverseArticulation = std::fabs(Articulation());
    // And rest.
    cc->brakeInput = 0;
    cc->steerInput = 0;
    cc->handbrakeInput = 1;
    Run(6);
    const float v = Magnitude(trailer->rigid->velocity()), w = Magnitude(trailer->rigid->angularVelocity());
    std::printf("turned %.0f deg (widest articulation %.0f deg, %.1f deg after straightening), backed %.1f m "
                "(articulation %.1f deg), widest gap %.3f m, at rest %.3f m/s %.3f rad/s\n",
                std::fabs(turned), widest, straightAfterTurn, backed, reverseArticulation, maxGap, v, w);
    EXPECT_GT(widest, 20.0f) << "the trailer swings against the tractor in the turn";
    EXPECT_LT(widest, 90.0f) << "no jack-knife";
    EXPECT_LT(straightAfterTurn, 8.0f);
    EXPECT_GT(backed, 2.0f);
    EXPECT_LT(reverseArticulation, 15.0f);
    EXPECT_LT(maxGap, 0.15f) << "the king-pin stays on the fifth wheel";
    EXPECT_LT(v, 0.05f);
    EXPECT_LT(w, 0.05f);
}

} // namespace
} // namespace vehicle_test
