// Bodies falling, resting, sleeping, being placed, passing through ignored layers, and
// bad values that must not poison the world.
#include "platform/content/Content.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsFixture.h"
#include "platform/physics/SphereCollider.h"

using namespace physics_test;

namespace {

struct RestCase {
    const char* shape;
    float restHeight; // of the object's origin above the ground
};
// Without it the test's listed name ends in the case's bytes, a pointer among them, so
// CTest's names for these tests changed from one build to the next.
void PrintTo(const RestCase& c, std::ostream* os) { *os << c.shape; }

class BodyRest : public PhysicsFixture, public ::testing::WithParamInterface<RestCase> {};

} // namespace

TEST_P(BodyRest, FallsUnderGravityAndRestsOnTheGround) {
    Ground();
    auto* o = SceneObject::Create("Body");
    // Turned about the vertical: a turned body must settle and sleep like any other.
    o->transform().SetPositionAndRotation({0, 5, 0}, Euler(0, 37.3f, 0));
    std::string shape = GetParam().shape;
    if (shape == "box") Shape<BoxCollider>(o)->size = {1, 1, 1};
    if (shape == "sphere") Shape<SphereCollider>(o)->radius = 0.5f;
    if (shape == "capsule") Shape<CapsuleCollider>(o)->height = 2; // standing up, radius 0.5
    auto* rb = o->AddComponent<Rigidbody>();

    Seconds(0.5f);
    // Free fall: 5 - g t^2 / 2 (the first step already moves it).
    EXPECT_NEAR(o->transform().position().y, 5 - 0.5f * 9.81f * 0.25f, 0.15f);
    EXPECT_LT(rb->velocity().y, -4.5f);

    Seconds(3);
    EXPECT_NEAR(o->transform().position().y, GetParam().restHeight, 0.02f);
    EXPECT_LT(Magnitude(rb->velocity()), 0.05f);
    EXPECT_LT(Angle(o->transform().rotation(), Euler(0, 37.3f, 0)), 1.0f);
    Seconds(3);
    EXPECT_TRUE(rb->IsSleeping());
}

INSTANTIATE_TEST_SUITE_P(Shapes, BodyRest,
                         ::testing::Values(RestCase{"box", 0.5f}, RestCase{"sphere", 0.5f}, RestCase{"capsule", 1.0f}),
                         [](const auto& c) { return std::string(c.param.shape); });

using Bodies = PhysicsFixture;

TEST_F(Bodies, ChildCollidersMakeOneBodyWithTheCentreOfMassBetweenThem) {
    Ground();
    auto* truck = SceneObject::Create("Truck");
    truck->transform().SetPosition({0, 3, 0});
    // Two equal boxes, the front one on a child object: the body rests on both and its
    // centre of mass is between them.
    Shape<BoxCollider>(truck)->size = {2, 1, 2};
    auto* front = SceneObject::Create("Front", &truck->transform());
    front->transform().SetLocalPosition({0, 0, 4});
    Shape<BoxCollider>(front)->size = {2, 1, 2};
    auto* rb = truck->AddComponent<Rigidbody>();
    rb->SetMass(1000);

    Seconds(4);
    EXPECT_EQ(world->bodyCount(), 1u);
    EXPECT_NEAR(truck->transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(front->transform().position().y, 0.5f, 0.02f); // level: nothing tipped
    EXPECT_NEAR(rb->centerOfMass().z, 2.0f, 1e-3f);
    EXPECT_NEAR(rb->worldCenterOfMass().z, 2.0f, 0.01f);

    // A centre of mass set by the game moves; the body resting on both boxes stays put.
    rb->SetCenterOfMass({0, 0, 3.5f});
    Seconds(1);
    EXPECT_NEAR(truck->transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(rb->worldCenterOfMass().z, 3.5f, 0.02f);
}

TEST_F(Bodies, AKinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
    Ground();
    auto* pusher = Box("Pusher", {-3, 1, 0}, {1, 2, 4});
    Body(pusher)->SetIsKinematic(true);
    auto* crate = Box("Crate", {0, 0.5f, 0});
    Steps(5);
    // Driven along +X at 2 m/s for 3 s: the crate is shoved ahead, the pusher is not stopped.
    for (int i = 0; i < 150; ++i) {
        Body(pusher)->MovePosition(pusher->transform().position() + Vector3(2 * kStep, 0, 0));
        Steps(1);
    }
    EXPECT_NEAR(pusher->transform().position().x, 3.0f, 1e-3f);
    EXPECT_GT(crate->transform().position().x, 3.4f);
    EXPECT_NEAR(Body(pusher)->velocity().x, 2.0f, 0.01f); // worked out from the motion
}

TEST_F(Bodies, SleepWakeAndPlacementWhileAsleep) {
    Ground();
    auto* o = Box("Truck", {0, 0.5f, 0});
    auto* rb = Body(o);
    rb->SetVelocity({3, 0, 0});
    Steps(2);
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_EQ(rb->velocity(), Vector3(0));
    // Placed elsewhere while asleep, then woken: it stays where it was put.
    o->transform().SetPositionAndRotation({40, 2, -10}, Euler(0, 90, 0));
    rb->WakeUp();
    EXPECT_FALSE(rb->IsSleeping());
    Steps(1);
    EXPECT_NEAR(o->transform().position().x, 40, 1e-3f);
    EXPECT_NEAR(o->transform().position().z, -10, 1e-3f);
    Seconds(2);
    EXPECT_NEAR(o->transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(o->transform().eulerAngles().y, 90, 0.5f);
    // A force wakes a sleeping body.
    Seconds(4);
    ASSERT_TRUE(rb->IsSleeping());
    rb->AddForce({0, 0, 50}, ForceMode::Impulse);
    EXPECT_FALSE(rb->IsSleeping());
    Steps(1);
    EXPECT_GT(o->transform().position().z, -10);
}

TEST_F(Bodies, ForceModesAndPointVelocity) {
    Physics::SetGravity({0, 0, 0});
    struct Case {
        ForceMode mode;
        Vector3 expected; // velocity after one step of AddForce((10, 0, 0)) on 2 kg
    } cases[] = {
        {ForceMode::Force, {10.0f / 2 * kStep, 0, 0}},
        {ForceMode::Acceleration, {10.0f * kStep, 0, 0}},
        {ForceMode::Impulse, {5, 0, 0}},
        {ForceMode::VelocityChange, {10, 0, 0}},
    };
    for (auto& c : cases) {
        auto* o = Box("B", {0, 0, 0});
        Body(o)->SetMass(2);
        Steps(1);
        Body(o)->AddForce({10, 0, 0}, c.mode);
        Steps(1);
        EXPECT_NEAR(Body(o)->velocity().x, c.expected.x, 1e-3f) << static_cast<int>(c.mode);
        DestroyImmediate(o);
    }
    // Spinning about Y at 90°/s: a point 2 m ahead of the centre moves sideways at π m/s.
    auto* spinner = Box("Spinner", {0, 0, 0});
    Body(spinner)->SetAngularVelocity({0, 90, 0});
    Steps(1);
    EXPECT_NEAR(Body(spinner)->angularVelocity().y, 90, 0.5f);
    Vector3 v = Body(spinner)->GetPointVelocity(Body(spinner)->worldCenterOfMass() + spinner->transform().forward() * 2.0f);
    EXPECT_NEAR(Magnitude(v), 3.14159f, 0.02f);
    // Frozen rotation: a push off centre moves it but does not turn it.
    auto* frozen = Box("Frozen", {10, 0, 0});
    Body(frozen)->SetConstraints(RigidbodyConstraints::FreezeRotation);
    Steps(1);
    Body(frozen)->AddForceAtPosition({0, 0, 100}, frozen->transform().position() + Vector3(0.5f, 0, 0), ForceMode::Impulse);
    Steps(10);
    EXPECT_GT(Body(frozen)->velocity().z, 1);
    EXPECT_EQ(Body(frozen)->angularVelocity(), Vector3(0));
}

TEST_F(Bodies, LayersThatIgnoreEachOtherPassThrough) {
    Layers::Set(9, "Traffic");
    Physics::ApplyProjectSettings(Json::parse(R"({"physics": {"ignore": [["Traffic", "Traffic"]]}})"));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 9));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 9));

    auto* floor = Ground();
    floor->SetLayer(9);
    auto* car = Box("Car", {0, 3, 0});
    car->SetLayer(9);
    auto* crate = Box("Crate", {5, 3, 0});
    auto* log = car->AddComponent<ContactLog>();
    Seconds(2);
    EXPECT_LT(car->transform().position().y, -5);  // fell through the Traffic floor
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
    EXPECT_EQ(log->entries.size(), 0u);

    // Changed at run time: the next car lands.
    Physics::IgnoreLayerCollision(9, 9, false);
    auto* second = Box("Car 2", {-5, 3, 0});
    second->SetLayer(9);
    Seconds(2);
    EXPECT_NEAR(second->transform().position().y, 0.5f, 0.02f);
    Layers::Reset();
}

TEST_F(Bodies, ProjectSettingsAreCheckedAndSetGravity) {
    Physics::ApplyProjectSettings(Json::parse(R"({"physics": {"gravity": [0, -2, 0]}})"));
    auto* o = Box("B", {0, 10, 0});
    Seconds(1);
    EXPECT_NEAR(Body(o)->velocity().y, -2.0f, 0.05f);

    Layers::Set(9, "Traffic");
    const char* bad[] = {
        R"({"physics": {"ignore": [["Traffic", "Trafic"]]}})",
        R"({"physics": {"gravity": [0, "down", 0]}})",
        R"({"physics": {"gravty": [0, -9.81, 0]}})",
    };
    const char* expected[] = {"/physics/ignore/0: layer 'Trafic'", "/physics/gravity", "unknown physics setting 'gravty'"};
    for (int i = 0; i < 3; ++i) {
        try {
            Physics::ApplyProjectSettings(Json::parse(bad[i]));
            ADD_FAILURE() << bad[i] << " was accepted";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(expected[i]), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(Physics::gravity(), Vector3(0, -2, 0)); // a rejected section changes nothing
    Layers::Reset();
}

TEST_F(Bodies, NonFiniteValuesArePutBackWithALogLine) {
    Ground();
    auto* o = Box("Truck", {0, 0.5f, 0});
    auto* rb = Body(o);
    Seconds(1);
    rb->SetVelocity({1, 0, 0});
    {
        LogCapture log;
        rb->SetVelocity({std::nanf(""), 0, 0});
        EXPECT_TRUE(log.Contains("'Truck'")) << log.Text();
        EXPECT_TRUE(log.Contains("velocity that is not a number")) << log.Text();
    }
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-5f);

    // A Transform set to nonsense: back where it last was, the rest of the world unharmed.
    Steps(1);
    const Vector3 before = o->transform().position();
    {
        LogCapture log;
        o->transform().SetPosition({std::numeric_limits<float>::infinity(), 0, 0});
        Steps(1);
        EXPECT_TRUE(log.Contains("put back")) << log.Text();
    }
    EXPECT_TRUE(IsFinite(o->transform().position()));
    EXPECT_NEAR(o->transform().position().x, before.x, 0.05f);

    // A runaway: a feather-light body given a huge push overflows; it is put back at its
    // last finite state and the box beside it carries on.
    auto* feather = Box("Feather", {5, 0.5f, 0});
    auto* neighbour = Box("Neighbour", {5, 0.5f, 3});
    Body(feather)->SetMass(1e-6f);
    Steps(2);
    {
        LogCapture log;
        Body(feather)->AddForce({3e38f, 0, 0});
        Steps(1);
        EXPECT_TRUE(log.Contains("'Feather'")) << log.Text();
        EXPECT_TRUE(log.Contains("last finite state")) << log.Text();
    }
    EXPECT_TRUE(IsFinite(feather->transform().position()));
    EXPECT_TRUE(IsFinite(Body(feather)->velocity()));
    Seconds(1);
    EXPECT_NEAR(neighbour->transform().position().y, 0.5f, 0.02f);
    EXPECT_TRUE(IsFinite(Body(feather)->velocity()));
}
