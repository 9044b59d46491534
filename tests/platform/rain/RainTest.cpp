// The rain effect's streaks: shown round the main camera while it rains, as opaque as the
// rain is hard, hidden when dry or switched off (a tunnel), and none for unusable settings.
#include <gtest/gtest.h>

#include <limits>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/rain/Rain.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

using namespace platform;

namespace {
struct RainScene {
    RainScene() {
        auto* cam = SceneObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        cam->transform().SetPosition({100, 5, -40});
        rain = SceneObject::Create("Rain")->AddComponent<Rain>();
    }
    Runtime rt;
    Rain* rain;
};
} // namespace

TEST(RainStreaks, FollowTheCameraWhileItRainsAndHideWhenDryOrOff) {
    RainScene s;
    s.rt.Frame(1.0 / 60);
    EXPECT_EQ(s.rain->Streaks(), nullptr) << "nothing is built while it is dry";

    s.rain->RainIntensity = 0.8f;
    s.rt.Frame(1.0 / 60);
    SceneObject* streaks = s.rain->Streaks();
    ASSERT_NE(streaks, nullptr);
    EXPECT_TRUE(streaks->activeSelf());
    const Vector3 p = streaks->transform().position();
    EXPECT_FLOAT_EQ(p.x, 100);
    EXPECT_FLOAT_EQ(p.z, -40);
    // The two stacked layers always cover the camera's height.
    EXPECT_LE(p.y, 5 - 0.5f * s.rain->height);
    EXPECT_GE(p.y, 5 - 1.5f * s.rain->height);
    const Material* m = streaks->GetComponent<MeshRenderer>()->sharedMaterial();
    EXPECT_NEAR(m->color().a, 0.8f * s.rain->maxOpacity, 1e-5);

    s.rain->SetEnabled(false); // in a tunnel
    EXPECT_FALSE(streaks->activeSelf());
    s.rain->SetEnabled(true);
    s.rain->RainIntensity = 0;
    s.rt.Frame(1.0 / 60);
    EXPECT_FALSE(streaks->activeSelf());
}

TEST(RainStreaks, UnusableSettingsDrawNoneAndSaySoOnce) {
    RainScene s;
    LogCapture log;
    s.rain->outerRadius = std::numeric_limits<float>::quiet_NaN();
    s.rain->RainIntensity = 1;
    s.rt.Frames(3, 1.0 / 60);
    EXPECT_EQ(s.rain->Streaks(), nullptr);
    EXPECT_EQ(log.Count("streak settings"), 1) << log.Text();
}
