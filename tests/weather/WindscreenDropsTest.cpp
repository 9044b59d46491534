// Drops on the windscreen: they land while it rains and not in a tunnel (the rain effect
// off), and a wiper blade clears the arc it sweeps, and only that.
#include <gtest/gtest.h>

#include <cmath>

#include "cockpit/WiperAnim.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/rain/Rain.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "weather/WindscreenDrops.h"

using namespace platform;
using namespace game;

namespace {

struct Cab {
    Runtime rt;
    Rain* rain = nullptr;
    SceneObject* wiper = nullptr;
    WindscreenDrops* drops = nullptr;

    Cab() {
        auto* assets = SceneObject::Create("Assets");
        auto* r = SceneObject::Create("Rain", &assets->transform());
        rain = r->AddComponent<Rain>();
        rain->drawStreaks = false;
        auto* frame = SceneObject::Create("Wiper");
        // The glass: 2 m by 0.8 m, its centre 0.5 m above the blade's pivot.
        auto* glass = SceneObject::Create("Rain", &frame->transform());
        glass->transform().SetLocalPosition(Vector3(0, 0.5f, 0));
        MeshDescription quad;
        quad.kind = "quad";
        quad.size = Vector3(2, 0.8f, 1);
        std::string error;
        glass->AddComponent<MeshFilter>()->mesh = Mesh::Shared(quad, error);
        glass->AddComponent<MeshRenderer>()->sharedMaterials = {std::make_shared<Material>()};
        wiper = SceneObject::Create("Wiper1", &frame->transform());
        wiper->transform().SetLocalRotation(Euler(0, 0, -85)); // resting along the foot, pointing right
        auto* anim = wiper->AddComponent<WiperAnim>();
        anim->SetEnabled(false); // moved by hand here
        drops = glass->AddComponent<WindscreenDrops>();
        drops->bladeLength = 0.9f;
        rt.Frame(0.02);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Frame(0.05);
    }
};

TEST(WindscreenDropsTest, LandWhileItRainsAndNotInATunnel) {
    Cab cab;
    EXPECT_FLOAT_EQ(cab.drops->glassSize().x, 2.0f);
    ASSERT_TRUE(cab.drops->texture());
    cab.Frames(20);
    EXPECT_EQ(cab.drops->dropCount(), 0); // dry
    cab.rain->RainIntensity = 1;
    cab.Frames(20); // a second
    const int wet = cab.drops->dropCount();
    EXPECT_GT(wet, 40);
    EXPECT_LE(wet, cab.drops->maxDrops);
    cab.rain->SetEnabled(false); // into a tunnel
    cab.Frames(20);
    EXPECT_EQ(cab.drops->dropCount(), wet); // none new; the old ones stay for now
    // Something was drawn into the glass's texture.
    int shown = 0;
    const auto& px = cab.drops->texture()->pixels();
    for (size_t i = 3; i < px.size(); i += 4) shown += px[i] > 0;
    EXPECT_GT(shown, 0);
}

TEST(WindscreenDropsTest, ABladeClearsTheArcItSweepsAndOnlyThat) {
    Cab cab;
    // Glass coordinates: the pivot is 0.5 m below the glass' centre.
    cab.drops->AddDrop(Vector2(0.5f, -0.3f), 0.01f);  // low on the right: in the arc
    cab.drops->AddDrop(Vector2(0.05f, 0.2f), 0.01f);  // up above the pivot: reached at the top of the sweep
    cab.drops->AddDrop(Vector2(-0.6f, 0.0f), 0.01f);  // left of the pivot: never in the arc
    cab.drops->AddDrop(Vector2(0.95f, 0.38f), 0.01f); // the far corner: out of reach
    cab.Frames(1);
    ASSERT_EQ(cab.drops->dropCount(), 4);
    // Halfway up: only the low drop has been crossed.
    for (int a = -85; a <= -40; a += 5) {
        cab.wiper->transform().SetLocalRotation(Euler(0, 0, static_cast<float>(a)));
        cab.Frames(1);
    }
    EXPECT_EQ(cab.drops->dropCount(), 3);
    for (int a = -40; a <= 0; a += 5) {
        cab.wiper->transform().SetLocalRotation(Euler(0, 0, static_cast<float>(a)));
        cab.Frames(1);
    }
    EXPECT_EQ(cab.drops->dropCount(), 2);
    // Back down and up again: the rest stay.
    for (int a = 0; a >= -85; a -= 10) {
        cab.wiper->transform().SetLocalRotation(Euler(0, 0, static_cast<float>(a)));
        cab.Frames(1);
    }
    EXPECT_EQ(cab.drops->dropCount(), 2);
}

} // namespace
