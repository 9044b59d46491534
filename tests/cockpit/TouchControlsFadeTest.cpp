// The on-screen controls fade while the keyboard or a pad drives and come back at once
// with the mouse or a touch.
#include <gtest/gtest.h>

#include "cockpit/TouchControlsFade.h"
#include "platform/core/Runtime.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/CanvasGroup.h"

using namespace platform;
using game::TouchControlsFade;

namespace {

class Fade : public ::testing::Test {
protected:
    void SetUp() override {
        input = rt.AddSystem(std::make_unique<InputSystem>());
        fade = SceneObject::Create("Controls")->AddComponent<TouchControlsFade>();
        Seconds(0.1f);
        group = fade->group;
        ASSERT_NE(group, nullptr);
    }
    void Seconds(float s) { rt.Frames(static_cast<int>(s * 60 + 0.5f)); }
    Runtime rt;
    InputSystem* input = nullptr;
    TouchControlsFade* fade = nullptr;
    CanvasGroup* group = nullptr;
};

TEST_F(Fade, KeysAndThePadFadeThemAndThePointerBringsThemBack) {
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    struct Case {
        const char* what;
        void (*drive)(InputSystem&, bool);
    } cases[] = {
        {"keyboard", [](InputSystem& in, bool on) { in.InjectKey(KeyCode::W, on); }},
        {"pad trigger", [](InputSystem& in, bool on) {
             in.InjectControllerAxis(0, "righttrigger", on ? 1.0f : 0.0f);
         }},
    };
    input->InjectControllerButton(0, "a", false); // a pad is there
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.drive(*input, true);
        Seconds(0.2f);
        EXPECT_LT(group->alpha, 1.0f);
        EXPECT_GT(group->alpha, fade->fadedAlpha); // on its way
        Seconds(1.0f);
        EXPECT_FLOAT_EQ(group->alpha, fade->fadedAlpha);
        c.drive(*input, false);
        Seconds(1.0f);
        EXPECT_FLOAT_EQ(group->alpha, fade->fadedAlpha); // stays faded until the pointer is used
        input->InjectMouseMove(Vector2(300, 200));
        Seconds(0.05f);
        input->InjectMouseMove(Vector2(340, 260));
        Seconds(0.05f);
        EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    }
    // A touch brings them back too.
    input->InjectKey(KeyCode::W, true);
    Seconds(1.0f);
    input->InjectKey(KeyCode::W, false);
    input->InjectTouch(1, TouchPhase::Began, Vector2(100, 100));
    Seconds(0.05f);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
}

} // namespace
