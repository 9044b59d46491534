// Rays on boxes land on the face, however large the box (a ground slab kilometres wide).
#include "platform/physics/PhysicsFixture.h"

#include "platform/physics/BoxCollider.h"

namespace physics_test {

class LargeBoxRays : public PhysicsFixture {};

TEST_F(LargeBoxRays, LandExactlyOnTheFaceAndNotFromInside) {
    auto* ground = SceneObject::Create("Ground");
    ground->transform().SetPositionAndRotation({2000, -1, -3000}, Euler(0, 30, 0));
    auto* box = ground->AddComponent<BoxCollider>();
    box->size = {8000, 2, 8000};
    Physics::SyncTransforms();
    // Points all over the slab, far from its centre and from the world's origin.
    for (float lx : {-3990.0f, -2500.0f, -10.0f, 0.0f, 555.5f, 3999.0f}) {
        for (float lz : {-3900.0f, 0.0f, 1370.0f, 3995.0f}) {
            Vector3 top = ground->transform().TransformPoint({lx, 1, lz});
            const float x = top.x, z = top.z;
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast({x, 5, z}, Vec3::down, hit, 10)) << x << "," << z;
            EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f) << x << "," << z;
            EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
            EXPECT_GT(hit.normal.y, 0.999f);
            EXPECT_EQ(hit.collider, box);
        }
    }
    // A slanted ray meets the face where the line does.
    RaycastHit hit;
    Vector3 p = ground->transform().TransformPoint({100, 1, 100});
    ASSERT_TRUE(Physics::Raycast(p + Vector3(0, 4, 0), Vector3(1, -1, 0), hit, 20));
    EXPECT_NEAR(hit.point.x, p.x + 4, 1e-3f);
    EXPECT_NEAR(hit.point.y, 0, 1e-3f);
    // From inside the slab, or past its edge, nothing.
    EXPECT_FALSE(Physics::Raycast({2000, -1, -3000}, Vec3::down, 10));
    Vector3 beyond = ground->transform().TransformPoint({4100, 1, 0});
    EXPECT_FALSE(Physics::Raycast(beyond + Vector3(0, 4, 0), Vec3::down, 10));
    // From the side, the side face.
    Vector3 edge = ground->transform().TransformPoint({4000, 0, 0}) + Vector3(0, -0.5f, 0);
    Vector3 out = ground->transform().TransformDirection(Vec3::right);
    ASSERT_TRUE(Physics::Raycast(edge + out * 10.0f, -out, hit, 20));
    EXPECT_NEAR(hit.distance, 10, 1e-2f);
    EXPECT_NEAR(glm::dot(hit.normal, out), 1, 1e-4f);
}

} // namespace physics_test
