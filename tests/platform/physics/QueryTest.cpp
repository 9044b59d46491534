// Ray casts, line casts, overlap spheres and collider bounds; mesh colliders for roads.
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Renderer.h"
#include "platform/physics/PhysicsFixture.h"
#include "platform/render/MeshFilter.h"

using namespace physics_test;

namespace {

class Queries : public PhysicsFixture {
protected:
    // A road ribbon 8 m wide along +Z, rising 1 m over 100 m, from the same mesh
    // description the renderer draws.
    SceneObject* Road() {
        MeshDescription d;
        d.kind = "road";
        d.width = 8;
        for (int i = 0; i <= 50; ++i) d.points.push_back({0, i * 0.02f, i * 2.0f});
        std::string error;
        auto* road = SceneObject::Create("Road");
        road->SetLayer(11);
        road->AddComponent<MeshFilter>()->mesh = Mesh::Build(d, error);
        EXPECT_EQ(error, "");
        road->AddComponent<MeshCollider>();
        return road;
    }
};

} // namespace

TEST_F(Queries, RaycastHitsTheRoadMesh) {
    auto* road = Road();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1, 10, 50}, Vec3::down, hit));
    EXPECT_EQ(hit.collider, road->GetComponent<MeshCollider>());
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    EXPECT_GT(hit.normal.y, 0.99f);
    EXPECT_GE(hit.triangleIndex, 0);

    EXPECT_FALSE(Physics::Raycast({6, 10, 50}, Vec3::down, 100));          // beside the road
    EXPECT_FALSE(Physics::Raycast({1, 10, 50}, Vec3::down, 5));            // too short
    EXPECT_FALSE(Physics::Raycast({1, 10, 50}, Vec3::down, 100, ~(1u << 11))); // road layer masked out
    EXPECT_TRUE(Physics::Raycast({1, -5, 50}, Vec3::up, 100));             // from below: both faces are solid
    EXPECT_TRUE(Physics::Linecast({1, 3, 50}, {1, -3, 50}, hit));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);

    // Moved at run time: queries see it after a step (or a sync).
    road->transform().SetPosition({0, 2, 0});
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({1, 10, 50}, Vec3::down, hit));
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-3f);
}

TEST_F(Queries, AWheelRayPassesThroughItsOwnBody) {
    Road();
    auto* truck = Box("Truck", {0, 3, 10}, {2.5f, 1, 6}, 8000);
    auto* zone = SceneObject::Create("Zone");
    zone->transform().SetPosition({0, 1.5f, 10});
    auto* trigger = Shape<SphereCollider>(zone);
    trigger->radius = 0.5f;
    trigger->isTrigger = true;
    Body(truck)->SetIsKinematic(true);
    Steps(1);
    const Vector3 wheel{1, 5, 10};
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(wheel, Vec3::down, hit, 10));
    EXPECT_EQ(hit.rigidbody, Body(truck)); // its own chassis is first in the way
    ASSERT_TRUE(Physics::Raycast(wheel, Vec3::down, hit, 10, Physics::kDefaultRaycastLayers,
                                 QueryTriggerInteraction::UseGlobal, Body(truck)));
    EXPECT_EQ(hit.collider->name(), "Road");
    // Triggers are hit unless told otherwise.
    ASSERT_TRUE(Physics::Raycast({0, 5, 10}, Vec3::down, hit, 10, Physics::kDefaultRaycastLayers,
                                 QueryTriggerInteraction::Collide, Body(truck)));
    EXPECT_EQ(hit.collider, trigger);
    ASSERT_TRUE(Physics::Raycast({0, 5, 10}, Vec3::down, hit, 10, Physics::kDefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore, Body(truck)));
    EXPECT_EQ(hit.collider->name(), "Road");
    auto all = Physics::RaycastAll({0, 5, 10}, Vec3::down, 10);
    ASSERT_EQ(all.size(), 3u); // chassis, trigger, road, nearest first
    EXPECT_LT(all[0].distance, all[1].distance);
    EXPECT_EQ(all[2].collider->name(), "Road");
}

TEST_F(Queries, OverlapSphereFindsTheCollidersWithinItsRadius) {
    // Small balls at 3, 6.8 and 7.3 m from the spawn point, one of them a trigger, one a
    // child collider of a body.
    auto ball = [&](const std::string& name, float x, bool trigger = false) {
        auto* o = SceneObject::Create(name);
        o->transform().SetPosition({x, 0, 0});
        auto* s = Shape<SphereCollider>(o);
        s->radius = 0.1f;
        s->isTrigger = trigger;
        return o;
    };
    ball("Near", 3);
    ball("Sensor", -6.8f, true);
    ball("Far", 7.3f);
    auto* truck = SceneObject::Create("Truck");
    truck->transform().SetPosition({0, 0, 5});
    auto* cab = SceneObject::Create("PlayerTraffic", &truck->transform());
    Shape<BoxCollider>(cab);
    auto* rear = SceneObject::Create("Rear", &truck->transform());
    rear->transform().SetLocalPosition({0, 0, 4});
    Shape<BoxCollider>(rear);
    truck->AddComponent<Rigidbody>()->SetIsKinematic(true);

    auto names = [](const std::vector<Collider*>& cs) {
        std::string s;
        for (Collider* c : cs) s += c->name() + " ";
        return s;
    };
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 7)), "Near Sensor PlayerTraffic ");
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 7, Physics::kAllLayers, QueryTriggerInteraction::Ignore)),
              "Near PlayerTraffic ");
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 8)), "Near Sensor Far PlayerTraffic ");
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 1)), "");
    EXPECT_FALSE(Physics::CheckSphere({0, 0, -20}, 5));
}

TEST_F(Queries, BoundsOfCollidersContainWhatIsInside) {
    auto* area = SceneObject::Create("Berlin");
    area->transform().SetPositionAndRotation({100, 0, 50}, Euler(0, 90, 0));
    area->transform().SetLocalScale({2, 1, 1});
    auto* box = Shape<BoxCollider>(area);
    box->size = {10, 4, 30};
    box->isTrigger = true;
    Bounds b = box->bounds();
    // Scaled along local X (20 m), then turned: 20 m along world Z, 30 m along world X.
    EXPECT_NEAR(b.size().x, 30, 1e-3f);
    EXPECT_NEAR(b.size().z, 20, 1e-3f);
    EXPECT_TRUE(b.Contains({114, 1, 50}));
    EXPECT_FALSE(b.Contains({100, 1, 61}));
    auto* ball = SceneObject::Create("Ball");
    auto* s = Shape<SphereCollider>(ball);
    s->center = {0, 1, 0};
    s->radius = 2;
    EXPECT_TRUE(s->bounds().Contains({0, 2.9f, 0}));
    EXPECT_FALSE(s->bounds().Contains({0, -1.1f, 0}));
}

TEST_F(Queries, AMeshColliderWithoutTrianglesIsReportedAndLeftOut) {
    auto* parent = SceneObject::Create("Map");
    auto* o = SceneObject::Create("Empty", &parent->transform());
    LogCapture log;
    auto* mc = o->AddComponent<MeshCollider>();
    Steps(1);
    EXPECT_TRUE(log.Contains("'Map/Empty'")) << log.Text();
    EXPECT_TRUE(log.Contains("no triangles")) << log.Text();
    EXPECT_EQ(world->colliderCount(), 0u);
    // Given triangles later, it joins the world (scenery is looked over every four steps).
    mc->vertices = {{-5, 0, -5}, {5, 0, -5}, {0, 0, 5}};
    mc->triangles = {0, 1, 2};
    Steps(4);
    EXPECT_EQ(world->colliderCount(), 1u);
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vec3::down, 10));
}

// Scenery tells the world when it moves, so the next step has it where its object is,
// however far down the moved parent is; each collider of an object moves, and one taken
// away leaves the others still following.
TEST_F(Queries, MovedSceneryIsWhereItsObjectIsAtTheNextStep) {
    auto* map = SceneObject::Create("Map");
    auto* block = SceneObject::Create("Block", &SceneObject::Create("Quarter", &map->transform())->transform());
    block->transform().SetLocalPosition({0, 0, 20});
    auto* low = block->AddComponent<BoxCollider>();
    low->size = {4, 1, 4};
    auto* high = block->AddComponent<BoxCollider>();
    high->center = {0, 3, 0};
    high->size = {4, 1, 4};
    Steps(1);
    auto topAt = [](float x) {
        RaycastHit hit;
        return Physics::Raycast({x, 10, 20}, Vec3::down, hit) ? hit.point.y : -100.0f;
    };
    EXPECT_NEAR(topAt(0), 3.5f, 1e-3f);
    for (int step = 0; step < 8; ++step) {
        map->transform().SetPosition({step + 1.0f, 0, 0}); // the map, not the block
        Steps(1);
        EXPECT_NEAR(topAt(step + 1.0f), 3.5f, 1e-3f) << "step " << step;
        EXPECT_NEAR(topAt(step - 2.5f), -100.0f, 1e-3f) << "step " << step; // nothing left behind
    }
    Destroy(high);
    Steps(1);
    block->transform().SetLocalPosition({0, 2, 20});
    Steps(1);
    EXPECT_NEAR(topAt(8), 2.5f, 1e-3f);
}
