// Street lamps by night and by day: NightLamps sets their lights, and the renderer lights a
// view with the nearest few lit ones and draws their pools of light as one batch.
#include <gtest/gtest.h>

#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/sky/NightLamps.h"

using namespace platform;

namespace {

// Thirty lamps run along z from 0 to 580, each with a light and a pool of its own, plus one
// foreign light at z = 400. The tests call Apply and Build themselves and run no frames, so
// nothing changes between the two calls.
class StreetAtNight : public ::testing::Test {
protected:
    void SetUp() override {
        // Both settings are static and outlive a test, so they are reset here and again in
        // TearDown. The tests rely on the default quality level.
        QualitySettings::Reset();
        RenderSettings::Reset();
        SceneObject* c = SceneObject::Create("Camera");
        c->transform().SetPosition({0, 4, -5});
        cam = c->AddComponent<Camera>();
        MeshDescription d;
        d.kind = "plane";
        d.size = {16, 1, 16};
        std::string error;
        MeshRef plane = Mesh::Shared(d, error);
        // All the pools share this one material and one plane mesh, which is what lets them be
        // drawn as a single instanced batch.
        pool = std::make_shared<Material>(Shader::Find("Unlit/Transparent"));
        pool->renderQueue = 2600;
        // A street of lamps every 20 m ahead of the camera, dark as content leaves them.
        for (int i = 0; i < 30; ++i) {
            SceneObject* lamp = SceneObject::Create("StreetLamp");
            // Even lamps stand at x = -6 and odd ones at x = 6. Lamp 3, for instance, is at (6, 0,
            // 60), so the tests can tell a lamp by its z alone.
            lamp->transform().SetPosition({i % 2 ? 6.0f : -6.0f, 0, 20.0f * i});
            SceneObject* light = SceneObject::Create("LampLight", &lamp->transform());
            light->transform().SetLocalPosition({0, 7.6f, 0});
            Light* l = light->AddComponent<Light>();
            l->type = LightType::Point;
            l->range = 28;
            l->intensity = 0;
            SceneObject* p = SceneObject::Create("Pool", &lamp->transform());
            p->AddComponent<MeshFilter>()->mesh = plane;
            p->AddComponent<MeshRenderer>()->SetSharedMaterial(pool);
        }
        // A light of another name is not a street lamp's.
        SceneObject* other = SceneObject::Create("TunnelLight");
        other->transform().SetPosition({0, 8, 400});
        tunnel = other->AddComponent<Light>();
        tunnel->type = LightType::Point;
        tunnel->intensity = 1.4f;
        lamps = SceneObject::Create("Sky")->AddComponent<NightLamps>();
    }
    void TearDown() override {
        QualitySettings::Reset();
        RenderSettings::Reset();
    }
    void Build() {
        // The counters start afresh on each build, so a second Build in one test does not add to
        // the first.
        stats = FrameStats();
        renderer.BuildView(*cam, nullptr, -1, view, list, stats);
    }
    // Declared first and so destroyed last, after the renderer, the lists and the material
    // reference below it.
    Runtime rt;
    RenderSystem renderer;
    ViewDesc view;
    DrawList list;
    FrameStats stats;
    Camera* cam = nullptr;
    MaterialRef pool;
    Light* tunnel = nullptr;
    NightLamps* lamps = nullptr;
};

} // namespace

TEST(NightLampsLevel, OnAtDuskFullAtNightOffByDay) {
    struct Case {
        // The expected values fit a straight line from full light at 0.1 to none at 0.6: 0.35 lies
        // half way and gives 0.5. Outside that range the level stays at 1 or 0.
        float skyLerp, night;
    } cases[] = {{1.0f, 0.0f}, {0.6f, 0.0f}, {0.35f, 0.5f}, {0.1f, 1.0f}, {0.0f, 1.0f}};
    for (const auto& c : cases) EXPECT_NEAR(NightLamps::Night(c.skyLerp), c.night, 1e-5f) << c.skyLerp;
}

TEST_F(StreetAtNight, TheNearestLitLampsLightTheViewAndThePoolsDrawAsOneBatch) {
    lamps->Apply(1);
    for (Light* l : Light::Enabled()) {
        // Light::Enabled() lists the tunnel's light along with the lamps, so it has to be passed
        // over here.
        if (l != tunnel) {
            EXPECT_FLOAT_EQ(l->intensity, lamps->lightIntensity);
        }
    }
    EXPECT_FLOAT_EQ(tunnel->intensity, 1.4f) << "the tunnel's light is left as it is";
    Build(); // Medium: two lights a view
    ASSERT_EQ(view.spots.size(), 2u);
    // The spots come nearest first. From the camera at z = -5 the lamp at z = 0 is the closest,
    // then the one at 20.
    EXPECT_FLOAT_EQ(view.spots[0].position.z, 0.0f);
    EXPECT_FLOAT_EQ(view.spots[1].position.z, 20.0f);
    QualitySettings::SetQualityLevel("High");
    Build();
    ASSERT_EQ(view.spots.size(), 4u);
    // With four lights a view the last is lamp 3, at z = 20 * 3 = 60.
    EXPECT_FLOAT_EQ(view.spots[3].position.z, 60.0f);
    int pools = 0;
    // This counts batches, not pools: one entry with the shared material stands for all its
    // instances.
    for (const auto& b : list.transparent) pools += b.material == pool.get() ? 1 : 0;
    EXPECT_EQ(pools, 1) << "every pool in view in one instanced draw";
}

TEST_F(StreetAtNight, ByDayNoLampLightsTheView) {
    // The lamps are lit first, so that the call for day has something to put out.
    lamps->Apply(1);
    lamps->Apply(0);
    // Apply does not touch this light, so it is put out by hand. Otherwise it could take a place
    // in the view once the lamps are dark.
    tunnel->intensity = 0;
    Build();
    EXPECT_TRUE(view.spots.empty());
    // Lamps of a section that comes into range by day stay dark too.
    lamps->Apply(0.0f);
    for (Light* l : Light::Enabled()) EXPECT_EQ(l->intensity, 0.0f);
}
