// The cab's small animations: curves, a light played along them and switched off after the
// last key, and taps on three-dimensional buttons by the layer of what they hit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "cockpit/AnimateLight.h"
#include "cockpit/ClickBehaviour.h"
#include "cockpit/LoadStarter.h"
#include "cockpit/OtherButton.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/UrlOpener.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"

using namespace platform;
using namespace game;

namespace {

// Keys go in exactly as given, unsorted and unchecked, with both tangents zero. The bad curve
// below relies on that.
AnimationCurve Curve(std::initializer_list<std::pair<float, float>> points) {
    AnimationCurve c;
    for (auto [t, v] : points) c.keys.push_back({t, v, 0, 0});
    return c;
}

TEST(AnimationCurveTest, EasesBetweenKeysHoldsTheEndsAndDropsKeysThatAreNotNumbers) {
    AnimationCurve c = Curve({{0, 0}, {1, 2}});
    EXPECT_FLOAT_EQ(c.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 1); // flat slopes: a smooth step through the middle
    // A cubic smooth step gives 2 * (3 * 0.0625 - 2 * 0.015625) = 0.3125 here, under the straight
    // line's 0.5.
    EXPECT_LT(c.Evaluate(0.25f), 0.5f);
    EXPECT_FLOAT_EQ(c.Evaluate(3), 2);
    // The slope is (2 - 0) / (1 - 0) = 2. These two tangents face each other across the segment,
    // so they alone shape it.
    c.keys[0].outTangent = 2, c.keys[1].inTangent = 2; // slopes of the straight line
    EXPECT_NEAR(c.Evaluate(0.25f), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(AnimationCurve{}.Evaluate(0.3f), 0);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Out of order, with one key whose time is not a number and one whose value is infinite. What
    // must remain is (0, 3) and (1, 5).
    AnimationCurve bad = Curve({{1, 5}, {nan, 1}, {0, 3}, {0.5f, INFINITY}});
    LogCapture log;
    EXPECT_FALSE(bad.Check("test curve"));
    // One line for the whole curve, although two keys were dropped.
    EXPECT_EQ(log.Count("test curve"), 1);
    ASSERT_EQ(bad.keys.size(), 2u);
    EXPECT_FLOAT_EQ(bad.keys[0].time, 0); // sorted
    EXPECT_FLOAT_EQ(bad.Length(), 1);
}

TEST(AnimateLightTest, LightsForTheCurvesLengthThenSwitchesOff) {
    Runtime rt;
    auto* o = SceneObject::Create("Blink");
    auto* light = o->AddComponent<Light>();
    light->SetEnabled(false);
    auto* anim = o->AddComponent<AnimateLight>();
    anim->intensity = Curve({{0, 4}, {0.5f, 0}});
    anim->range = Curve({{0, 10}, {0.5f, 2}});
    rt.Frame(0.05);
    anim->StartAnimating();
    EXPECT_TRUE(light->enabled());
    // Taken from the curves, whose last keys are both at 0.5 s.
    EXPECT_FLOAT_EQ(anim->animationLength, 0.5f);
    double lit = 0;
    // The cap of 40 frames (2 s) ends the loop if the light never goes out; the check after it
    // then fails.
    for (int i = 0; i < 40 && light->enabled(); ++i) {
        rt.Frame(0.05);
        lit += 0.05;
        if (light->enabled()) {
            EXPECT_LE(light->intensity, 4.0f);
            EXPECT_GE(light->range, 2.0f);
        }
    }
    EXPECT_FALSE(light->enabled());
    // Time is counted in whole frames, including the one that switches the light off, so the sum
    // may miss 0.5 by one 0.05 s step; the extra 0.001 is for rounding.
    EXPECT_NEAR(lit, 0.5, 0.051);
    EXPECT_FALSE(anim->playing());

    // No keys: the light stays as it is, with one log line; no light at all: nothing.
    LogCapture log;
    anim->intensity.keys.clear();
    // The first run left the light off, so "as it is" means still off. A value that run did not
    // end on would reveal a stray write.
    light->intensity = 1.5f;
    anim->StartAnimating();
    rt.Frame(0.05);
    EXPECT_FALSE(light->enabled());
    EXPECT_FLOAT_EQ(light->intensity, 1.5f);
    EXPECT_EQ(log.Count("no keys"), 1);
    auto* bare = SceneObject::Create("No light")->AddComponent<AnimateLight>();
    bare->intensity = Curve({{0, 1}, {1, 0}});
    bare->StartAnimating();
    rt.Frame(0.05);
    EXPECT_FALSE(bare->playing());
}

// Counts the calls it gets, so a test can tell one press from none or from two.
struct Loader : Component, LoadStarter {
    int started = 0;
    static void Fields(FieldSet<Loader>&) {}
    void StartLoading() override { ++started; }
};

TEST(ClickBehaviourTest, ATapPressesWhatItHitsByItsLayer) {
    Runtime rt;
    // A tap is matched to a collider along a ray, which needs the physics world in place.
    rt.AddSystem(std::make_unique<PhysicsWorld>());
    auto* camObject = SceneObject::Create("Camera");
    auto* cam = camObject->AddComponent<Camera>();
    auto* clicks = camObject->AddComponent<ClickBehaviour>();
    clicks->cam = cam;
    // Three boxes straight ahead, one at a time.
    auto box = [&](const char* name, int layer) {
        auto* o = SceneObject::Create(name);
        o->transform().SetPosition(Vector3(0, 0, 10));
        o->SetLayer(layer);
        o->AddComponent<BoxCollider>()->size = Vector3(2);
        // The boxes share one spot, so they stay inactive until their turn; otherwise one could
        // take a tap meant for another.
        o->SetActive(false);
        return o;
    };
    SceneObject* load = box("Load", 11);
    auto* loader = load->AddComponent<Loader>();
    SceneObject* button = box("Button", 12);
    auto* other = button->AddComponent<OtherButton>();
    other->LinkButton = true;
    other->URL = "http://example.invalid/page"; // not https: refused
    // The list of requests is static and outlives a test, so it is emptied before use and again at
    // the end.
    UrlOpener::ClearRequests();
    SceneObject* trailer = box("Trailer", 10);
    auto* trailerLoader = trailer->AddComponent<Loader>();

    // The middle of a 1280 x 720 view: the ray through it runs straight along +z to the boxes, as
    // checked after the first tap.
    const Vector2 centre(640, 360);
    // The frame after each switch lets the physics world take in the box before the press, and
    // drop it before the next one.
    auto tapOn = [&](SceneObject* o) {
        o->SetActive(true);
        rt.Frame(0.02);
        clicks->PressAt(centre);
        o->SetActive(false);
        rt.Frame(0.02);
    };
    tapOn(load);
    EXPECT_EQ(loader->started, 1);
    EXPECT_NEAR(clicks->ray.direction.z, 1.0f, 1e-3f);

    LogCapture log;
    tapOn(button);
    // The press itself counts even when the address is refused; the refusal shows in the log and
    // in the empty request list.
    EXPECT_TRUE(other->clicked);
    EXPECT_TRUE(UrlOpener::Requests().empty());
    EXPECT_TRUE(log.Contains("the page was not opened"));
    other->URL = "https://example.invalid/page";
    tapOn(button);
    EXPECT_EQ(UrlOpener::Requests(), (std::vector<std::string>{"https://example.invalid/page"}));

    // This box carries a Loader just like the first one, so the layer decides, not the component.
    tapOn(trailer); // layer 10: nothing
    EXPECT_EQ(trailerLoader->started, 0);
    UrlOpener::ClearRequests();
}

} // namespace
