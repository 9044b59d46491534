// Physics components as content writes them and as copies of templates, step callbacks,
// and the step length.
#include "platform/content/Content.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsFixture.h"
#include "platform/physics/SphereCollider.h"

using namespace physics_test;

namespace {

// A trailer as a template file would describe it: its joint names the truck it is
// coupled to by path, inside the same tree.
const char* kTrailerTemplate = R"({
  "name": "Rig",
  "children": [
    {"name": "Truck", "position": [0, 1, 0],
     "components": [{"type": "Rigidbody", "mass": 8000, "drag": 0.02, "angularDrag": 0.2},
                    {"type": "BoxCollider", "size": [2.5, 2, 6]}]},
    {"name": "Trailer", "position": [0, 1.5, -8],
     "components": [
       {"type": "Rigidbody", "mass": 12000, "constraints": ["FreezeRotationX", "FreezeRotationZ"]},
       {"type": "BoxCollider", "size": [2.5, 3, 10], "material": {"dynamicFriction": 0.3}},
       {"type": "ConfigurableJoint", "connectedBody": "Rig/Truck", "anchor": [0, -0.5, 5],
        "xMotion": "Locked", "yMotion": "Locked", "zMotion": "Locked",
        "angularXMotion": "Limited", "angularYMotion": "Free", "angularZMotion": 0,
        "lowAngularXLimit": {"limit": -15}, "highAngularXLimit": {"limit": 15},
        "angularYZDrive": {"positionSpring": 1000, "positionDamper": 100, "maximumForce": 3.4e38}}]},
    {"name": "Zone", "components": [{"type": "SphereCollider", "radius": 7, "isTrigger": true}]}
  ]
})";

} // namespace

using PhysicsContent = PhysicsFixture;

TEST_F(PhysicsContent, TemplatesLoadAndTheirCopiesJoinTheWorld) {
    auto tmpl = Content::BuildTemplate(Json::parse(kTrailerTemplate), "test");
    SceneObject* rig = Instantiate(*tmpl);
    SceneObject* truck = &rig->transform().Find("Truck")->gameObject();
    SceneObject* trailer = &rig->transform().Find("Trailer")->gameObject();
    auto* joint = trailer->GetComponent<ConfigurableJoint>();
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->connectedBody(), Body(truck)); // mapped onto the copy, not the template
    EXPECT_EQ(joint->angularZMotion, ConfigurableJointMotion::Locked);
    EXPECT_EQ(joint->lowAngularXLimit.limit, -15);
    EXPECT_EQ(joint->angularYZDrive.positionSpring, 1000);
    EXPECT_EQ(Body(trailer)->constraints(), RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
    EXPECT_EQ(Body(truck)->mass(), 8000);
    EXPECT_FLOAT_EQ(trailer->GetComponent<BoxCollider>()->material.dynamicFriction, 0.3f);
    Steps(1);
    EXPECT_TRUE(joint->isBuilt());
    EXPECT_EQ(world->bodyCount(), 2u);
    EXPECT_EQ(world->colliderCount(), 3u);
    // The template itself is outside every scene and takes no part.
    auto found = Physics::OverlapSphere({0, -6.5f, 0}, 1); // inside the edge of the 7 m zone only
    ASSERT_EQ(found.size(), 1u);                           // the copy's, not the template's too
    EXPECT_EQ(&found[0]->gameObject(), &rig->transform().Find("Zone")->gameObject());
}

TEST_F(PhysicsContent, BadValuesAreContentErrors) {
    const char* bad[] = {
        R"({"name": "A", "components": [{"type": "ConfigurableJoint", "xMotion": "Loose"}]})",
        R"({"name": "A", "components": [{"type": "Rigidbody", "constraints": ["FreezeEverything"]}]})",
        R"({"name": "A", "components": [{"type": "Rigidbody", "interpolation": "Interpolate"}]})",
    };
    const char* expected[] = {"\"Locked\", \"Limited\" or \"Free\"", "FreezeEverything", "interpolation"};
    for (int i = 0; i < 3; ++i) {
        try {
            Content::BuildTemplate(Json::parse(bad[i]), "test");
            ADD_FAILURE() << bad[i];
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(expected[i]), std::string::npos) << e.what();
        }
    }
}

TEST_F(PhysicsContent, StepCallbacksRunInOrderAroundTheSimulation) {
    auto* o = Box("Box", {0, 10, 0});
    std::string order;
    float seenY = 0;
    world->AddStepCallback(PhysicsWorld::StepPhase::AfterSimulation, 0, [&](float) { order += "after "; });
    const int late = world->AddStepCallback(PhysicsWorld::StepPhase::BeforeSimulation, 5, [&](float) { order += "late "; });
    world->AddStepCallback(PhysicsWorld::StepPhase::BeforeSimulation, -1, [&](float dt) {
        order += "first ";
        EXPECT_FLOAT_EQ(dt, kStep);
        seenY = o->transform().position().y; // before this step moved it
    });
    Steps(1);
    EXPECT_EQ(order, "first late after ");
    EXPECT_FLOAT_EQ(seenY, 10);
    EXPECT_LT(o->transform().position().y, 10);
    world->RemoveStepCallback(late);
    order.clear();
    Steps(1);
    EXPECT_EQ(order, "first after ");
}

TEST_F(PhysicsContent, EachStepIsTheStepLengthOfItsTime) {
    auto* o = Box("Box", {0, 100, 0});
    Physics::SetGravity({0, -10, 0});
    Time::SetFixedDeltaTime(0); // the world stands still
    rt.Frames(10, 0.02);
    EXPECT_EQ(world->stepCount(), 0u);
    EXPECT_EQ(o->transform().position().y, 100);
    Time::SetFixedDeltaTime(0.01f); // changed at run time: from the next step on
    rt.Frames(10, 0.01);
    EXPECT_EQ(world->stepCount(), 10u);
    EXPECT_NEAR(Body(o)->velocity().y, -1.0f, 1e-3f);
}
