// ConfigurableJoint: a trailer on a king-pin through a turn, coupling at run time with
// the rest pose taken when the body is connected, and angular drives.
#include "platform/core/Log.h"
#include "platform/physics/PhysicsFixture.h"

using namespace physics_test;

namespace {

// Holds a body at a forward speed and a yaw rate, each step, like a simple driver.
struct Driver : Component {
    float speed = 0;
    float yawRate = 0; // degrees per second
    static void Fields(FieldSet<Driver>&) {}
    void FixedUpdate() override {
        auto* rb = gameObject().GetComponent<Rigidbody>();
        Vector3 v = transform().forward() * speed;
        v.y = rb->velocity().y;
        rb->SetVelocity(v);
        rb->SetAngularVelocity({0, yawRate, 0});
    }
};

class Joints : public PhysicsFixture {
protected:
    ConfigurableJoint* KingPin(SceneObject* trailer, Vector3 anchor) {
        auto* j = trailer->AddComponent<ConfigurableJoint>();
        j->anchor = anchor;
        j->xMotion = j->yMotion = j->zMotion = ConfigurableJointMotion::Locked;
        j->angularXMotion = ConfigurableJointMotion::Limited;
        j->lowAngularXLimit.limit = -10;
        j->highAngularXLimit.limit = 10;
        j->angularYMotion = ConfigurableJointMotion::Free;
        j->angularZMotion = ConfigurableJointMotion::Limited;
        j->angularZLimit.limit = 5;
        return j;
    }
    static float Yaw(SceneObject* o) { return o->transform().eulerAngles().y; }
};

} // namespace

TEST_F(Joints, TrailerFollowsTheTruckThroughATurn) {
    // The ground's grip stands in for the trailer's tyres: it drags the trailer into line.
    Ground();
    auto* truck = Box("Truck", {0, 1, 0}, {2.5f, 2, 6}, 8000);
    // The trailer's front overhangs the truck's rear: the joined pair must not collide.
    auto* trailer = Box("Trailer", {0, 1.5f, -7}, {2.5f, 3, 12}, 12000);
    auto* joint = KingPin(trailer, {0, -0.5f, 5});
    joint->SetConnectedBody(Body(truck));
    auto* driver = truck->AddComponent<Driver>();

    float worstGap = 0, worstSpeed = 0;
    auto run = [&](float seconds, float speed, float yawRate) {
        driver->speed = speed;
        driver->yawRate = yawRate;
        for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) {
            Steps(1);
            Vector3 pin = trailer->transform().TransformPoint(joint->anchor);
            Vector3 plate = truck->transform().TransformPoint(joint->connectedAnchor);
            worstGap = std::max(worstGap, Distance(pin, plate));
            worstSpeed = std::max(worstSpeed, Magnitude(Body(trailer)->velocity()));
            ASSERT_TRUE(IsFinite(trailer->transform().position()));
        }
    };
    run(2, 8, 0);    // straight
    run(4.5f, 8, 20); // a right-hand quarter turn
    EXPECT_TRUE(joint->isBuilt());
    EXPECT_GT(std::fabs(DeltaAngle(Yaw(truck), Yaw(trailer))), 5); // cutting the corner behind the truck
    run(6, 8, 0);    // straight again: the trailer swings in line
    EXPECT_LT(worstGap, 0.05f);
    EXPECT_LT(worstSpeed, 12);
    EXPECT_NEAR(Yaw(truck), 90, 1);
    EXPECT_NEAR(DeltaAngle(Yaw(truck), Yaw(trailer)), 0, 4);
    EXPECT_NEAR(trailer->transform().position().y, 1.5f, 0.1f);
    EXPECT_LT(Angle(Euler(0, Yaw(trailer), 0), trailer->transform().rotation()), 3); // upright
    EXPECT_EQ(world->jointCount(), 1u);
}

TEST_F(Joints, CouplingAtRunTimeTakesTheRestPoseWhenConnected) {
    Physics::SetGravity({0, 0, 0});
    auto* truck = Box("Truck", {0, 1, 0}, {2.5f, 2, 6}, 8000);
    truck->transform().SetRotation(Euler(0, 30, 0));
    auto* trailer = Box("Woods", {0, 1, -8}, {2.5f, 2, 10}, 12000);
    Body(trailer)->SetIsKinematic(true);
    ConfigurableJoint* joint = nullptr;
    {
        LogCapture log;
        joint = KingPin(trailer, {0, 0, 8}); // over the truck's origin
        EXPECT_TRUE(log.Contains("'Woods'")) << log.Text();
        EXPECT_TRUE(log.Contains("no connected body")) << log.Text();
    }
    joint->angularYMotion = ConfigurableJointMotion::Locked; // so the rest pose shows
    joint->autoConfigureConnectedAnchor = false;
    Steps(5);
    EXPECT_FALSE(joint->isBuilt());
    EXPECT_NEAR(trailer->transform().position().z, -8, 1e-4f); // waiting, untouched

    // The coupling: turn the truck to the trailer's heading, connect, turn it back.
    const Quaternion r = truck->transform().rotation();
    truck->transform().SetRotation(trailer->transform().rotation());
    joint->SetConnectedBody(Body(truck));
    joint->connectedAnchor = {0, 0, 0};
    truck->transform().SetRotation(r);
    Body(trailer)->SetIsKinematic(false);
    Body(truck)->SetIsKinematic(true); // held still: the trailer swings into line with it
    Seconds(3);
    EXPECT_TRUE(joint->isBuilt());
    EXPECT_NEAR(DeltaAngle(Yaw(truck), Yaw(trailer)), 0, 1);
    EXPECT_NEAR(Distance(trailer->transform().TransformPoint(joint->anchor), truck->transform().position()), 0, 0.05f);

    // The truck's body goes: the joint lets go; it comes back: the joint holds again.
    Body(truck)->SetEnabled(false);
    Steps(1);
    EXPECT_FALSE(joint->isBuilt());
    Body(truck)->SetEnabled(true);
    Steps(1);
    EXPECT_TRUE(joint->isBuilt());
}

TEST_F(Joints, AngularDrivePullsTheCabBackToItsTarget) {
    struct Case {
        float spring, damper, target; // degrees about X
        bool settles;
    } cases[] = {{1000, 400, 0, true}, {1000, 400, 10, true}, {0, 0, 0, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.spring);
        rt.activeScene().Clear();
        auto* truck = Box("Truck", {0, 0, 0}, {2.5f, 1, 6}, 8000);
        Body(truck)->SetIsKinematic(true);
        auto* head = Box("Head", {0, 2, 2}, {2, 2, 2}, 300, &truck->transform());
        head->transform().SetLocalPosition({0, 2, 2});
        Body(head)->SetUseGravity(false);
        Body(head)->SetAngularDrag(0);
        auto* j = head->AddComponent<ConfigurableJoint>();
        j->xMotion = j->yMotion = j->zMotion = ConfigurableJointMotion::Locked;
        j->angularYMotion = j->angularZMotion = ConfigurableJointMotion::Locked;
        j->angularXMotion = ConfigurableJointMotion::Free;
        j->angularXDrive = {c.spring, c.damper, 3.4e38f};
        j->targetRotation = Euler(c.target, 0, 0);
        j->SetConnectedBody(Body(truck));
        Steps(2);
        Body(head)->SetAngularVelocity({45, 0, 0}); // a jolt
        Seconds(8);
        const float turned = Angle(truck->transform().rotation(), head->transform().rotation());
        if (c.settles) {
            EXPECT_NEAR(turned, c.target, 1.0f);
            EXPECT_LT(Magnitude(Body(head)->angularVelocity()), 1.0f);
        } else {
            EXPECT_GT(Magnitude(Body(head)->angularVelocity()), 30); // nothing holds it
        }
        EXPECT_NEAR(Distance(head->transform().position(), truck->transform().TransformPoint({0, 2, 2})), 0, 0.02f);
    }
}
