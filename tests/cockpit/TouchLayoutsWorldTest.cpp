// The touch layouts on the world's own driving screen: where the pedals end up in the
// tilt layout, through the intro's slide-in and a new screen size, and back again.
#include <gtest/gtest.h>

#include "cockpit/Drv_MobileButtons.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/ui/RectTransform.h"
#include "state/Prefs.h"
#include "world/LiveWorld.h"

using namespace platform;
using game::Prefs;

namespace {

class TouchLayouts : public live_world::LiveWorld {
protected:
    static Rect ScreenRectOf(const char* path) {
        SceneObject* o = SceneObject::Find(path);
        if (!o) ADD_FAILURE() << "no " << path;
        auto* rt = o ? o->GetComponent<RectTransform>() : nullptr;
        return rt ? rt->ScreenRect() : Rect{};
    }
    // Which way the object's x axis points on the screen: negative when it is mirrored.
    static float ScreenX(const char* path) {
        SceneObject* o = SceneObject::Find(path);
        if (!o) ADD_FAILURE() << "no " << path;
        return o ? o->transform().TransformVector({1, 0, 0}).x : 0.0f;
    }
    static bool Overlap(const Rect& a, const Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    }
    // The pedals of the tilt layout: the brake where the steer-left button is, the retarder
    // beside it on the left half, both graphics mirrored and both labels reading normally.
    void ExpectTiltPedals(float screenWidth) {
        const Rect brake = ScreenRectOf("UI/Controls/Brake");
        const Rect air = ScreenRectOf("UI/Controls/Air");
        SceneObject* controls = SceneObject::Find("UI/Controls");
        ASSERT_NE(controls, nullptr);
        auto* left = controls->transform().Find("Button/Left")->gameObject().GetComponent<RectTransform>();
        const Rect steerLeft = left->ScreenRect();
        EXPECT_NEAR(brake.center().x, steerLeft.center().x, 2.0f);
        EXPECT_NEAR(brake.center().y, steerLeft.center().y, 2.0f);
        EXPECT_LT(brake.center().x, screenWidth / 2);
        EXPECT_LT(air.center().x, screenWidth / 2);
        EXPECT_LT(air.center().x, brake.center().x) << "17.7 units left of the brake";
        const Rect horn = controls->transform().Find("Accelerometer/Horn")->gameObject().GetComponent<RectTransform>()->ScreenRect();
        EXPECT_FALSE(Overlap(air, horn)) << "the retarder covers the horn";
        EXPECT_FALSE(Overlap(air, brake));
        for (const char* pedal : {"UI/Controls/Brake", "UI/Controls/Air"}) {
            const std::string p(pedal);
            EXPECT_LT(ScreenX((p + "/Icon").c_str()), 0.0f) << pedal << ": the graphic is mirrored";
            EXPECT_GT(ScreenX((p + "/Text").c_str()), 0.0f) << pedal << ": the label reads the right way round";
        }
    }
};

} // namespace

TEST_F(TouchLayouts, TheTiltLayoutPutsThePedalsOnTheLeftAndTheyStayThere) {
    Prefs::SetController(1);
    Load();
    StartDriving(); // the controls slide in: the whole driving screen is laid out again
    ASSERT_TRUE(SceneObject::Find("UI/Controls/Accelerometer")->activeSelf());
    ExpectTiltPedals(static_cast<float>(Screen::width()));

    // A larger window lays every control out again; the pedals stay where they were put.
    Screen::SetResolution(1920, 1080, false);
    Frames(2);
    ExpectTiltPedals(1920);
    Screen::SetResolution(1280, 720, false);
    Frames(2);

    // The buttons layout puts them back where the scene has them, on the right.
    auto* buttons = SceneObject::Find("UI/Controls")->GetComponent<game::Drv_MobileButtons>();
    buttons->ChangeController(game::Drv_MobileButtons::Buttons);
    Frames(2);
    const Rect brake = ScreenRectOf("UI/Controls/Brake");
    EXPECT_GT(brake.center().x, Screen::width() / 2.0f);
    EXPECT_GT(ScreenX("UI/Controls/Brake/Icon"), 0.0f);
    // And the tilt layout a second time does the same as the first.
    buttons->ChangeController(game::Drv_MobileButtons::Tilt);
    Frames(2);
    ExpectTiltPedals(static_cast<float>(Screen::width()));
}
