// The free orbit viewer: it settles at its distance behind the target, pitch within its
// limits, and comes in front of a wall between the target and itself.
#include <gtest/gtest.h>

#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/Store.h"
#include "world/CameraOrbit.h"

using namespace platform;
using game::CameraOrbit;

namespace {
// Runs CameraOrbit in a bare runtime with a physics world, the target at the origin and the viewer
// 20 behind it. SetUp places the viewer before adding the component, so the component starts from
// that pose; each test then steps 240 frames, four seconds, and checks where the viewer has
// settled.
class Orbit : public ::testing::Test {
protected:
    void SetUp() override {
        Stores::OpenInMemory();
        rt.AddSystem(std::make_unique<PhysicsWorld>());
        target = SceneObject::Create("Target");
        camera = SceneObject::Create("Viewer");
        camera->transform().SetPositionAndRotation({0, 0, -20}, Euler(85, 30, 0));
        orbit = camera->AddComponent<CameraOrbit>();
        orbit->target = &target->transform();
        orbit->lerpSpeed = 20;
    }
    void TearDown() override { Stores::Close(); }
    Runtime rt;
    SceneObject *target = nullptr, *camera = nullptr;
    CameraOrbit* orbit = nullptr;
};
} // namespace

TEST_F(Orbit, SettlesAtItsDistanceWithThePitchClamped) {
    rt.Frames(240, 1.0 / 60);
    EXPECT_NEAR(orbit->x, 30, 1e-3);
    EXPECT_NEAR(orbit->y, 80, 1e-3) << "85 is above the pitch limit";
    // The settled offset is the clamped rotation applied to 5 straight back: about 4.92 above the
    // target and 0.87 away from it on the ground.
    const Vector3 wanted = Euler(80, 30, 0) * Vector3(0, 0, -5);
    EXPECT_LT(Magnitude(camera->transform().position() - wanted), 0.05f);
}

TEST_F(Orbit, AWallBetweenTargetAndViewerBringsItIn) {
    orbit->y = 0;
    camera->transform().SetPositionAndRotation({0, 0, -5}, Euler(0, 0, 0));
    auto* wall = SceneObject::Create("Wall")->AddComponent<BoxCollider>();
    wall->transform().SetPosition({0, 0, -3});
    wall->size = Vector3(10, 10, 0.2f);
    rt.Frames(240, 1.0 / 60);
    const float d = Magnitude(camera->transform().position() - target->transform().position());
    // The wall is 0.2 thick around z = -3, so its near face is 2.9 from the target.
    EXPECT_LT(d, 2.9f) << "in front of the wall";
}
