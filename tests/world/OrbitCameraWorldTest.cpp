// The orbit camera in the world: it never goes under the road at its lowest pitch, nor
// into a building behind the truck, also on the first frames after the driver's seat.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Layers.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/vehicle/VehicleCameraController.h"
#include "world/CameraMouseOrbit.h"
#include "world/LiveWorld.h"

using namespace platform;
using game::CameraMouseOrbit;

namespace {

class OrbitInTheWorld : public live_world::LiveWorld {
protected:
    void SetUp() override {
        LiveWorld::SetUp();
        Load();
        StartDriving();
        SceneObject* camObj = SceneObject::Find("Main Camera");
        ASSERT_NE(camObj, nullptr);
        cam = &camObj->transform();
        vcc = camObj->GetComponent<VehicleCameraController>();
        orbit = camObj->GetComponent<CameraMouseOrbit>();
        truck = SceneObject::FindWithTag("Player");
        ASSERT_TRUE(vcc && orbit && truck);
        ASSERT_EQ(vcc->mode, 1);
    }
    // The top of the static world under a point (the road, a yard), from high above.
    static float GroundUnder(const Vector3& p) {
        for (const RaycastHit& h : Physics::RaycastAll({p.x, p.y + 100, p.z}, {0, -1, 0}, 300, Physics::kDefaultRaycastLayers,
                                                       QueryTriggerInteraction::Ignore))
            if (!h.rigidbody) return h.point.y;
        ADD_FAILURE() << "no ground under " << p.x << ", " << p.z;
        return 0;
    }
    // The orbit dragged as low as it goes.
    void LookFromBelow() {
        orbit->m_orbitY = -90;
        orbit->y = orbit->minVerticalAngle;
    }
    // Every frame for `frames`: the camera is above the ground by at least `clearance`.
    void ExpectAboveGround(int frames, float clearance, const char* when) {
        float lowest = 1e9f;
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            const Vector3 p = cam->position();
            lowest = std::min(lowest, p.y - GroundUnder(p));
        }
        EXPECT_GT(lowest, clearance) << when << ": the camera went within " << lowest << " of the ground";
    }

    Transform* cam = nullptr;
    VehicleCameraController* vcc = nullptr;
    CameraMouseOrbit* orbit = nullptr;
    SceneObject* truck = nullptr;
};

} // namespace

TEST_F(OrbitInTheWorld, AtItsLowestPitchTheCameraStaysAboveTheRoad) {
    LookFromBelow();
    ExpectAboveGround(120, 0.25f, "orbit at the lowest pitch");
    EXPECT_LT(orbit->m_orbitY, 0.0f) << "the camera is looking up at the truck";
    // Back up, it goes back out to its distance.
    orbit->m_orbitY = 15;
    Seconds(3);
    const Vector3 pivot = truck->transform().position() + orbit->CurrentRotation * Vector3(0, 1.2f, 0);
    EXPECT_NEAR(Distance(cam->position(), pivot), orbit->m_orbitDistance, 0.05f);
}

TEST_F(OrbitInTheWorld, FromTheDriversSeatStraightToALowOrbitStaysAboveTheRoad) {
    vcc->mode = 0;
    Seconds(1);
    LookFromBelow();
    vcc->mode = 1;
    ExpectAboveGround(60, 0.25f, "the first frames after the driver's seat");
}

TEST_F(OrbitInTheWorld, AWallBehindTheTruckBringsTheCameraInInFrontOfIt) {
    // A wall across the yard five metres behind the truck, where the camera would stand ten back.
    // (The city's buildings are not solid yet; this wall is.)
    const Transform& t = truck->transform();
    const Vector3 back = t.rotation() * Vector3(0, 0, -1);
    SceneObject* wallObj = SceneObject::Create("Wall");
    wallObj->SetLayer(Layers::NameToLayer("Buildings"));
    wallObj->transform().SetPositionAndRotation(t.position() + back * 5.5f + Vector3(0, 5, 0), t.rotation());
    wallObj->AddComponent<BoxCollider>()->size = {30, 12, 1};
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        const Vector3 p = cam->position();
        const Vector3 pivot = t.position() + orbit->CurrentRotation * Vector3(0, 1.2f, 0);
        // In front of the wall's near face: less than 5 m behind the truck along its back.
        ASSERT_LT(glm::dot(p - t.position(), back), 5.0f) << "frame " << i << ": the camera went into or behind the wall";
        RaycastHit hit;
        ASSERT_FALSE(Physics::Linecast(pivot, p, hit, Physics::kDefaultRaycastLayers, QueryTriggerInteraction::Ignore) &&
                     !hit.rigidbody)
            << "frame " << i << ": the wall is between the truck and the camera";
    }
    // Gone again: the camera eases back out to its distance.
    Destroy(wallObj);
    Seconds(3);
    EXPECT_GT(glm::dot(cam->position() - t.position(), back), 8.0f);
}
