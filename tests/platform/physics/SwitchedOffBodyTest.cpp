// Bodies switched off and on again (traffic crossing the physics radius): the world keeps
// a switched-off body's built shape and brings it back, so it must come back the same
// body; what changed while it was off must be built anew.
#include <sstream>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsFixture.h"

using namespace physics_test;

namespace {

constexpr int kTraffic = 9, kGhost = 10;

// A traffic car: the body on the root, its box on a child set forward of it (so that the
// child's place and the centre of mass count), both in the Traffic layer.
struct Car {
    SceneObject* root;
    Rigidbody* body;
    BoxCollider* box;
    ContactLog* log;
};

// How the car is switched off and on.
enum class Switch { BodyAndCollider, BodyOnly, WholeObject };
void PrintTo(Switch s, std::ostream* os) {
    *os << (s == Switch::BodyAndCollider ? "BodyAndCollider" : s == Switch::BodyOnly ? "BodyOnly" : "WholeObject");
}

class SwitchedOffBodies : public PhysicsFixture, public ::testing::WithParamInterface<Switch> {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        Layers::Set(kTraffic, "Traffic");
        Layers::Set(kGhost, "Ghost");
        Physics::IgnoreLayerCollision(kTraffic, kGhost);
    }
    void TearDown() override {
        Layers::Reset();
        PhysicsFixture::TearDown();
    }

    Car MakeCar(const std::string& name, float z) {
        auto* root = SceneObject::Create(name);
        root->SetLayer(kTraffic);
        root->transform().SetPosition({0, 0.1f, z});
        auto* child = SceneObject::Create("Sensor", &root->transform());
        child->SetLayer(kTraffic);
        child->transform().SetLocalPosition({0, 0, 0.5f});
        auto* box = child->AddComponent<BoxCollider>();
        box->size = {1.8f, 1.2f, 4.0f};
        box->center = {0, 0.6f, 0};
        box->material.dynamicFriction = 0; // slides on: the walls stop it
        auto* rb = root->AddComponent<Rigidbody>();
        rb->SetMass(1400);
        rb->SetDrag(0.5f);
        rb->SetConstraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
        return {root, rb, box, root->AddComponent<ContactLog>()};
    }
    // A wall across the car's way at x; a Ghost wall the car passes through.
    void Wall(const std::string& name, float x, float z, int layer) {
        auto* w = Box(name, {x, 1, z}, {1, 2, 6}, 0);
        w->SetLayer(layer);
    }

    void SetOn(const Car& c, bool on) {
        switch (GetParam()) {
        case Switch::BodyAndCollider:
            c.body->SetEnabled(on);
            c.box->SetEnabled(on);
            break;
        case Switch::BodyOnly: c.body->SetEnabled(on); break;
        case Switch::WholeObject: c.root->SetActive(on); break;
        }
    }
    // The height at which a ray from above meets the car, and what it meets.
    static float Top(const Car& c, RaycastHit& hit) {
        const Vector3 above = c.root->transform().position() + Vector3(0, 10, 0.5f);
        return Physics::Raycast(above, {0, -1, 0}, hit, 20) ? hit.point.y : -1;
    }
};

} // namespace

// Two equal cars, one switched off and on twice (moved far away and back in between): both
// then run through a Ghost wall into a real one, side by side, and must do the same.
TEST_P(SwitchedOffBodies, ComesBackWithItsShapeMassRulesAndLayers) {
    Ground()->GetComponent<BoxCollider>()->material.dynamicFriction = 0;
    Car a = MakeCar("Car A", 0), b = MakeCar("Car B", 20);
    for (float z : {0.0f, 20.0f}) {
        Wall("Ghost", 10, z, kGhost);
        Wall("Wall", 20, z, 0);
    }
    Seconds(1);
    const Vector3 restA = a.root->transform().position(), restB = b.root->transform().position();
    ASSERT_NEAR(restA.y, restB.y, 1e-4f);

    SetOn(b, false);
    Steps(2);
    EXPECT_EQ(world->bodyCount(), 1u);
    b.root->transform().SetPosition({-60, 5, 80});
    SetOn(b, true);
    Steps(5); // falling somewhere else
    EXPECT_LT(b.root->transform().position().y, 5);
    SetOn(b, false);
    Steps(1);
    b.root->transform().SetPositionAndRotation(restB, a.root->transform().rotation());
    // Given while off: kept for when it is back, like its twin's given now.
    b.body->SetVelocity({12, 0, 0});
    SetOn(b, true);
    a.body->SetVelocity({12, 0, 0});
    Steps(1);
    EXPECT_EQ(world->bodyCount(), 2u);

    RaycastHit hitA, hitB;
    EXPECT_NEAR(Top(b, hitB), Top(a, hitA), 1e-3f);
    EXPECT_NEAR(hitB.point.y, restB.y + 1.2f, 0.02f);
    EXPECT_EQ(hitB.collider, b.box);
    EXPECT_EQ(hitB.rigidbody, b.body);

    Seconds(4);
    const Vector3 pa = a.root->transform().position(), pb = b.root->transform().position();
    EXPECT_GT(pb.x, 12.0f); // through the Ghost wall
    EXPECT_LT(pb.x, 20.0f - 0.5f - 0.9f + 0.05f); // stopped by the real one (its side 0.9 m ahead)
    EXPECT_NEAR(pb.x, pa.x, 0.02f);
    EXPECT_NEAR(pb.y, pa.y, 0.01f);
    EXPECT_NEAR(pb.z - restB.z, pa.z - restA.z, 0.02f);
    EXPECT_LT(Angle(b.root->transform().rotation(), a.root->transform().rotation()), 0.5f);
    EXPECT_NEAR(b.body->velocity().x, a.body->velocity().x, 0.02f);
    // Each met the wall once and the Ghost wall never (landing back on the ground after
    // being switched on is a contact of its own).
    for (const Car* c : {&a, &b}) {
        int wall = 0, ghost = 0;
        for (const auto& e : c->log->entries) wall += e.other == "Wall", ghost += e.other == "Ghost";
        EXPECT_EQ(wall, 1) << c->root->name();
        EXPECT_EQ(ghost, 0) << c->root->name();
    }

    // The same mass: an impulse changes both velocities alike.
    const float before = b.body->velocity().z;
    b.body->AddForce({0, 0, 1400}, ForceMode::Impulse);
    EXPECT_NEAR(b.body->velocity().z - before, 1.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Ways, SwitchedOffBodies,
                         ::testing::Values(Switch::BodyAndCollider, Switch::BodyOnly, Switch::WholeObject),
                         [](const auto& c) {
                             std::ostringstream os;
                             PrintTo(c.param, &os);
                             return os.str();
                         });

using SwitchedOffChanges = PhysicsFixture;

// Changes made while the body is off are not lost to the kept body.
TEST_F(SwitchedOffChanges, AreBuiltWhenItComesBack) {
    Ground();
    auto* o = Box("Car", {0, 0.5f, 0}, {2, 1, 4}, 1400);
    auto* rb = Body(o);
    auto* box = o->GetComponent<BoxCollider>();
    Seconds(1);

    rb->SetEnabled(false);
    box->SetEnabled(false);
    Steps(1);
    box->size = {2, 3, 4};
    rb->SetMass(700);
    rb->SetIsKinematic(true);
    o->transform().SetPosition({0, 4, 0});
    rb->SetEnabled(true);
    box->SetEnabled(true);
    Seconds(1);
    // Kinematic: it stays up; the new size is what a ray meets.
    EXPECT_NEAR(o->transform().position().y, 4, 1e-4f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 20));
    EXPECT_NEAR(hit.point.y, 5.5f, 1e-3f);

    // Dynamic again (a change while on): it lands on its new height and weighs 700 kg.
    rb->SetIsKinematic(false);
    Seconds(2);
    EXPECT_NEAR(o->transform().position().y, 1.5f, 0.02f);
    const float before = rb->velocity().x;
    rb->AddForce({700, 0, 0}, ForceMode::Impulse);
    EXPECT_NEAR(rb->velocity().x - before, 1.0f, 1e-3f);

    // Destroyed while off: the world lets go of it, and a new body after it works.
    rb->SetEnabled(false);
    Steps(1);
    DestroyImmediate(o);
    Steps(2);
    EXPECT_EQ(world->bodyCount(), 0u);
    auto* next = Box("Next", {0, 3, 0});
    Seconds(2);
    EXPECT_EQ(world->bodyCount(), 1u);
    EXPECT_NEAR(next->transform().position().y, 0.5f, 0.02f);
}
