// Decorative components: the sine sway and the screen-corner texture.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "weather/SineCosineMovement.h"
#include "weather/TextureOverlay.h"

using namespace platform;
using namespace game;

// Both components are checked through functions that compute a position, so nothing has to be
// drawn.
TEST(DecorTest, SwaysOnASinePathAndPlacesAnOverlayFromItsCorner) {
    Runtime rt;
    auto* o = SceneObject::Create("Sign");
    o->transform().SetLocalPosition(Vector3(5, 3, 7));
    auto* sway = o->AddComponent<SineCosineMovement>();
    sway->speed = 1;
    sway->strength = Vector2(2, 1);
    rt.Frame(0.02); // Start takes the position
    const Vector3 at0 = sway->PositionAt(0);
    EXPECT_FLOAT_EQ(at0.x, 5);
    EXPECT_FLOAT_EQ(at0.y, 3);
    // The object was placed at z = 7, but the path drops z and lies at 0.
    EXPECT_FLOAT_EQ(at0.z, 0);
    const Vector3 at1 = sway->PositionAt(1);
    EXPECT_NEAR(at1.x, 5 + 2 * std::sin(1.0), 1e-5);
    // The vertical sine runs twice as fast as the horizontal one: after 1 s it is at sin(2), times
    // a strength of 1.
    EXPECT_NEAR(at1.y, 3 + std::sin(2.0), 1e-5);
    EXPECT_FLOAT_EQ(o->transform().localPosition().z, 0); // z is held at 0 once it moves

    TextureOverlay overlay;
    overlay.fromLeft = false;
    overlay.Offset = Vector2(100, 50);
    const Vector2 c = overlay.Corner(1920, 1080);
    // Without fromLeft the offset counts back from the right edge: 1920 - 100 = 1820.
    EXPECT_FLOAT_EQ(c.x, 1820);
    EXPECT_FLOAT_EQ(c.y, 1030);
    overlay.fromLeft = true;
    EXPECT_FLOAT_EQ(overlay.Corner(1920, 1080).x, 100);
}
