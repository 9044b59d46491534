// The frame's input state: edges, taps between frames, the mouse as a touch and its
// pinch, SDL events, axes, tilt, controllers, and the play-script input commands.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "TempFolder.h"
#include "app/InputCommands.h"
#include "app/PlayScript.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "sdl/SdlInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

using namespace platform;

namespace {
// Frames last a sixtieth of a second, which the frame counts and axis values below are worked out
// from.
constexpr double kDt = 1.0 / 60;

// Tests inject events through `input`, call Frame so the system takes them in, and then read the
// result through the static Input functions. Nothing injected is visible before that frame.
class InputFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Pins the screen to 1280 x 720. Positions, the pinch centre at (640, 360) and the SDL
        // conversions below depend on it.
        Canvas::screenSizeProvider = [] { return Vector2(1280, 720); };
        // The runtime owns the system, and `input` only borrows it for as long as rt lives.
        input = rt.AddSystem(std::make_unique<InputSystem>());
    }
    // The provider is static and would otherwise stay in place for tests in other fixtures.
    void TearDown() override { Canvas::screenSizeProvider = nullptr; }
    void Frame() { rt.Frame(kDt); }

    Runtime rt;
    InputSystem* input = nullptr;
};

SDL_Event KeyEvent(SDL_Keycode sym, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, with y growing downward.
SDL_Event FingerEvent(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
} // namespace

TEST_F(InputFixture, KeysGoDownAndUpForExactlyOneFrameByCodeAndName) {
    input->InjectKey(KeyCode::W, true);
    Frame();
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    // Names are matched without regard to case, so "w" and "W" are the same key as the code.
    EXPECT_TRUE(Input::GetKeyDown("w"));
    EXPECT_TRUE(Input::GetKeyDown("W"));
    EXPECT_TRUE(Input::anyKeyDown());
    Frame();
    EXPECT_TRUE(Input::GetKey("w"));
    EXPECT_FALSE(Input::GetKeyDown("w"));
    input->InjectKey(KeyCode::W, false);
    Frame();
    EXPECT_FALSE(Input::GetKey("w"));
    EXPECT_TRUE(Input::GetKeyUp("w"));
    Frame();
    EXPECT_FALSE(Input::GetKeyUp("w"));

    // Names people write, and a name that is no key: false, reported once.
    EXPECT_EQ(KeyCodeFromName("Left Shift"), KeyCode::LeftShift);
    EXPECT_EQ(KeyCodeFromName("enter"), KeyCode::Return);
    EXPECT_EQ(KeyCodeFromName("[4]"), KeyCode::Keypad4);
    EXPECT_EQ(KeyName(KeyCode::UpArrow), "up");
    // Injecting an unknown name returns false. The log capture starts after this line, so the
    // count below covers only the two GetKey calls.
    EXPECT_FALSE(input->InjectKey("hyperspace", true));
    LogCapture log;
    EXPECT_FALSE(Input::GetKey("hyperspace"));
    EXPECT_FALSE(Input::GetKey("hyperspace"));
    EXPECT_EQ(log.Count("unknown key 'hyperspace'"), 1);
}

// Events wait in a queue. A release that would hide its own press in the same frame is held over,
// and so is the rest of the queue. The three pairs here therefore take five frames: space down;
// space up and button down; button up and touch began; touch ended; nothing left.
TEST_F(InputFixture, PressAndReleaseBetweenFramesIsHeldForOneFrame) {
    input->InjectKey("space", true);
    input->InjectKey("space", false);
    input->InjectMouseButton(1, true);
    input->InjectMouseButton(1, false);
    input->InjectTouch(5, TouchPhase::Began, {100, 100});
    input->InjectTouch(5, TouchPhase::Ended, {100, 100});
    Frame();
    EXPECT_TRUE(Input::GetKey("space"));
    EXPECT_TRUE(Input::GetKeyDown("space"));
    EXPECT_FALSE(Input::GetKeyUp("space"));
    // Events behind the held-over release wait too, so their order is kept.
    EXPECT_FALSE(Input::GetMouseButton(1));
    EXPECT_EQ(Input::touchCount(), 0);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp("space"));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_EQ(Input::touchCount(), 0);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    // Confirms that events held over are used up and not kept in the queue.
    EXPECT_EQ(input->pendingEvents(), 0u);
}

TEST_F(InputFixture, MouseIsOneTouchWithPhasesDeltasAndMouseAxes) {
    input->InjectMouseMove({100, 200});
    Frame();
    EXPECT_EQ(Input::touchCount(), 0); // hovering is no touch
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0); // the first sighting is no movement
    EXPECT_EQ(Input::mousePosition(), Vector3(100, 200, 0));

    // Holding button 0 is what turns the mouse into a touch, with finger number 0.
    input->InjectMouseButton(0, true);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_EQ(t.position, Vector2(100, 200));
    EXPECT_EQ(t.deltaPosition, Vector2(0));

    input->InjectMouseMove({130, 190});
    Frame();
    t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_EQ(t.deltaPosition, Vector2(30, -10));
    // The mouse axes read a tenth of the movement in pixels: 30 gives 3.0 and -10 gives -1.0.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -1.0f);
    // With no new movement the touch turns Stationary and the mouse axis drops straight back to 0.
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0);

    input->InjectMouseButton(0, false);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // The Ended phase lasts one frame, after which the touch is gone.
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);

    // A warp puts the mouse somewhere without a movement; the wheel reads 0.1 a notch.
    input->InjectMouseMove({600, 600}, true);
    input->InjectMouseWheel(2);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);
    EXPECT_FLOAT_EQ(Input::GetAxis(""), 0);
}

TEST_F(InputFixture, CtrlWithTheMouseMakesAPinchMirroredAboutTheScreenCentre) {
    input->InjectKey("left ctrl", true);
    // The partner is the mouse mirrored about the centre (640, 360): 1280 - 440 = 840 and 720 -
    // 260 = 460.
    input->InjectMouseMove({440, 260});
    input->InjectMouseButton(0, true);
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).position, Vector2(840, 460));
    EXPECT_NE(Input::GetTouch(0).fingerId, Input::GetTouch(1).fingerId);

    // Moving toward the centre closes the fingers; both touches move.
    input->InjectMouseMove({540, 310});
    Frame();
    Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
    EXPECT_EQ(a.phase, TouchPhase::Moved);
    EXPECT_EQ(b.phase, TouchPhase::Moved);
    EXPECT_EQ(b.position, Vector2(740, 410));
    // Taking the deltas off the positions gives last frame's distance, the way a pinch handler
    // would work it out.
    float before = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
    float now = glm::length(a.position - b.position);
    // Both fingers move by (100, 50) toward each other, so the gap shrinks by twice that length,
    // about 223.6 pixels.
    EXPECT_NEAR(before - now, 2 * glm::length(Vector2(100, 50)), 1e-3);

    // Letting go of Ctrl lifts the second finger; the mouse keeps its touch.
    input->InjectKey("left ctrl", false);
    // The partner reports Ended for one frame before it drops out of the list.
    Frame();
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    // With multi-touch off the partner never appears.
    input->InjectMouseButton(0, false);
    Frame();
    Input::multiTouchEnabled = false;
    input->InjectKey("right ctrl", true);
    input->InjectMouseButton(0, true);
    Frame();
    EXPECT_EQ(Input::touchCount(), 1);
    // The flag is static, so it is switched back on for the tests that follow.
    Input::multiTouchEnabled = true;
}

TEST_F(InputFixture, SdlEventsBecomeKeysMouseAndTouchesInScreenCoordinates) {
    // No real devices are opened, so the events come only from this test.
    SdlInput sdl(*input, /*openDevices=*/false);
    sdl.HandleEvent(KeyEvent(SDLK_UP, true));
    sdl.HandleEvent(KeyEvent(SDLK_UP, true, /*repeat=*/true));
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 10;
    motion.motion.y = 0; // the top row of the window
    sdl.HandleEvent(motion);
    // x is 0.5 * 1280 = 640. y is a quarter of the way down, which is 720 * 0.75 = 540 counted
    // from the bottom.
    sdl.HandleEvent(FingerEvent(SDL_FINGERDOWN, 3, 0.5f, 0.25f));
    // A touch screen's finger reported again as a mouse makes no second touch.
    SDL_Event fakeMouse{};
    fakeMouse.type = SDL_MOUSEBUTTONDOWN;
    fakeMouse.button.button = SDL_BUTTON_LEFT;
    // This id is how SDL marks a mouse event that it made from a touch. The button and position
    // still count as the mouse's, but the touch count stays at 1.
    fakeMouse.button.which = SDL_TOUCH_MOUSEID;
    fakeMouse.button.x = 640;
    fakeMouse.button.y = 180;
    sdl.HandleEvent(fakeMouse);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown("up"));
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 1);
    EXPECT_TRUE(Input::GetMouseButton(0));
    // Mouse positions are whole pixel rows from 0 to 719, so row 180 from the top is 719 - 180 =
    // 539 from the bottom. The finger's fraction gives 540 for the same spot.
    EXPECT_EQ(Input::mousePosition(), Vector3(640, 539, 0));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(640, 540));
    EXPECT_TRUE(Input::touchSupported());

    sdl.HandleEvent(FingerEvent(SDL_FINGERMOTION, 3, 0.5f, 0.5f));
    sdl.HandleEvent(FingerEvent(SDL_FINGERDOWN, 4, 0.1f, 0.9f));
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    // Moving from 0.25 to 0.5 down the window is 180 pixels downward, which is negative because y
    // grows upward here.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, -180));
    // Finger numbers are small and handed out by the input code. SDL's finger 4 becomes 1 while
    // finger 3 still holds 0.
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    sdl.HandleEvent(FingerEvent(SDL_FINGERUP, 3, 0.5f, 0.5f));
    // This frame reports the lifted finger as Ended. Its number is free only afterwards, so the
    // new finger comes a frame later.
    Frame();
    sdl.HandleEvent(FingerEvent(SDL_FINGERDOWN, 9, 0.2f, 0.2f));
    Frame();
    // The lifted finger's number is free again for the next one.
    ASSERT_EQ(Input::touchCount(), 2);
    // Touches are listed in order of arrival, not by number, so the newest one is last although it
    // has number 0.
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);

    // Losing the window lets go of keys and cancels fingers.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    sdl.HandleEvent(focus);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp("up"));
    // Canceled and not Ended, so code can tell a lost finger from one that was lifted.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
}

TEST_F(InputFixture, KeyboardAxesEaseAndSnapBackWhenReversed) {
    input->InjectKey("d", true);
    for (int i = 0; i < 10; ++i) Frame();
    // The axis gains 3 per second, so 10 frames of a sixtieth give 0.5 and 20 more bring it to its
    // limit of 1.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1);
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1);
    input->InjectKey("d", false);
    input->InjectKey("left", true);
    Frame();
    // Reversing drops the value from 1 to 0 first and then takes one step of 3 / 60 = 0.05 the
    // other way.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.05f, 1e-4); // straight through 0
    input->InjectKey("left", false);
    // With no key held the value eases back to 0 and does not overshoot it.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0);

    LogCapture log;
    EXPECT_FLOAT_EQ(Input::GetAxis("Jump"), 0);
    EXPECT_TRUE(log.Contains("unknown axis 'Jump'"));
}

TEST_F(InputFixture, TiltKeysLeanTheAccelerationAndASensorReadingWins) {
    // At rest the reading is one unit of gravity straight into the screen.
    EXPECT_EQ(Input::acceleration(), Vector3(0, 0, -1));
    input->InjectKey("]", true);
    Frame();
    Frame();
    // The lean grows by 2 per second, so two frames give about 0.067.
    EXPECT_NEAR(Input::acceleration().x, 2 * 2.0f / 60, 1e-4);
    for (int i = 0; i < 30; ++i) Frame();
    Vector3 a = Input::acceleration();
    // The lean stops at 0.5, although 32 frames would reach more than 1. The other part is
    // adjusted so that the length stays 1.
    EXPECT_NEAR(a.x, 0.5f, 1e-5);
    EXPECT_NEAR(glm::length(a), 1.0f, 1e-5);
    input->InjectKey("]", false);
    // Coming back from 0.5 at the same rate takes 15 frames, so 30 are enough.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_NEAR(Input::acceleration().x, 0, 1e-6);

    input->InjectAcceleration({0.3f, -0.7f, -0.6f});
    Frame();
    // The sensor's values arrive unchanged and are not scaled to length 1.
    EXPECT_EQ(Input::acceleration(), Vector3(0.3f, -0.7f, -0.6f));

    // A device turned on its side reports gravity along another of its own axes.
    const float g = static_cast<float>(SDL_STANDARD_GRAVITY);
    // SDL reports metres per second squared, and the sign is opposite to the one used here: 0.8 g
    // along z comes out as -0.8. On its side, the device's y axis supplies the screen's x, with a
    // sign that depends on which way it was turned.
    const float reading[3] = {0, -g * 0.5f, g * 0.8f};
    EXPECT_NEAR(SdlInput::DeviceToScreenAcceleration(reading, SDL_ORIENTATION_LANDSCAPE).x, -0.5f, 1e-5);
    EXPECT_NEAR(SdlInput::DeviceToScreenAcceleration(reading, SDL_ORIENTATION_LANDSCAPE_FLIPPED).x, 0.5f, 1e-5);
    EXPECT_NEAR(SdlInput::DeviceToScreenAcceleration(reading, SDL_ORIENTATION_PORTRAIT).z, -0.8f, 1e-5);
}

TEST_F(InputFixture, ControllersByNameFeedTheMovementAxes) {
    EXPECT_EQ(Input::controllerCount(), 0);
    EXPECT_FALSE(Input::GetControllerButton(0, "a"));
    EXPECT_TRUE(input->InjectControllerButton(1, "a", true));
    EXPECT_TRUE(input->InjectControllerAxis(0, "leftx", -0.6f));
    // An axis name that is not known is refused with false.
    EXPECT_FALSE(input->InjectControllerAxis(0, "wheel", 1));
    Frame();
    // Controllers 0 and 1 have both been used by now, so the count is 2.
    EXPECT_EQ(Input::controllerCount(), 2);
    EXPECT_TRUE(Input::GetControllerButtonDown(1, "a"));
    EXPECT_FALSE(Input::GetControllerButton(0, "a"));
    // The controller axis is reported as injected. The dead zone of 0.19 applies only to the named
    // movement axis below, where 0.41 / 0.81 is about -0.506 to the left.
    EXPECT_FLOAT_EQ(Input::GetControllerAxis(0, "leftx"), -0.6f);
    // The stick beats idle keys; its dead zone is cut out and the rest rescaled.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -(0.6f - 0.19f) / 0.81f, 1e-5);
    // 0.1 lies inside the dead zone, so Horizontal reads exactly 0.
    input->InjectControllerAxis(0, "leftx", 0.1f);
    input->InjectControllerButton(0, "dpup", true);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0);
    // The direction pad gives the full value in its first frame, without the easing that keys
    // have.
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1);
    input->InjectControllerButton(1, "a", false);
    Frame();
    EXPECT_TRUE(Input::GetControllerButtonUp(1, "a"));
}

TEST_F(InputFixture, TheUiTakesItsPointersFromTheTouches) {
    // The UI reads pointers through this hook, which must be set for the calls below to work.
    ASSERT_TRUE(EventSystem::pointerSource);
    input->InjectTouch(1, TouchPhase::Began, {50, 60});
    Frame();
    auto samples = EventSystem::pointerSource();
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].position, Vector2(50, 60));
    EXPECT_TRUE(samples[0].down);
    input->InjectTouch(1, TouchPhase::Ended, {55, 60});
    Frame();
    samples = EventSystem::pointerSource();
    ASSERT_EQ(samples.size(), 1u);
    // The lifted touch still gives one sample, with `down` false, so the UI learns where the
    // release happened.
    EXPECT_FALSE(samples[0].down);
    EXPECT_EQ(samples[0].position, Vector2(55, 60));
}

// ---- play-script commands

namespace {
// Counts what it sees of the input each frame.
struct InputWatcher : Component {
    int framesW = 0, downs = 0, ups = 0, touchFrames = 0;
    Vector2 dragTotal{0};
    void Update() override {
        if (Input::GetKey("w")) ++framesW;
        if (Input::GetKeyDown("w")) ++downs;
        if (Input::GetKeyUp("w")) ++ups;
        if (Input::touchCount() > 0) {
            ++touchFrames;
            // Follows only the first touch. Summing its deltas gives the whole distance dragged.
            dragTotal += Input::GetTouch(0).deltaPosition;
        }
    }
    static void Fields(FieldSet<InputWatcher>&) {}
};

struct ScriptRun {
    int status = 0;
    std::string error;
};

// Writes the text to a temporary file, runs it as a play script on `rt` and returns the status
// with what was printed to stderr.
ScriptRun RunScript(Runtime& rt, const std::string& text, bool withInput = true) {
    // The commands are registered once per process, although many tests call this function.
    static bool registered = false;
    if (!registered) {
        app::RegisterInputCommands();
        registered = true;
    }
    // Reuses an input system that is already there, so one runtime can run several scripts.
    // Passing false lets a test see the error for a missing one.
    if (withInput && !rt.GetSystem<InputSystem>()) rt.AddSystem(std::make_unique<InputSystem>());
    // The folder has to outlive the script run, so it stays in scope until the function returns.
    testsupport::TempFolder tmp("input");
    std::filesystem::path file = tmp / "script.txt";
    std::ofstream(file) << text;
    // The lambda is how the script makes time pass: it runs n frames of dt seconds on the caller's
    // runtime.
    app::ScriptContext ctx{rt, [&](int n, double dt) { rt.Frames(n, dt); }, true, {}, {}, {}};
    ScriptRun r;
    // Capturing must start before the script runs and end right after it, because gtest allows one
    // stderr capture at a time.
    testing::internal::CaptureStderr();
    r.status = app::RunPlayScript(file.string(), ctx);
    r.error = testing::internal::GetCapturedStderr();
    return r;
}
} // namespace

TEST(InputCommands, KeyHoldsForItsSecondsAndDragMovesTheWholeWay) {
    Canvas::screenSizeProvider = [] { return Vector2(1280, 720); };
    Runtime rt;
    auto* w = SceneObject::Create("Watcher")->AddComponent<InputWatcher>();
    ScriptRun r = RunScript(rt, "key w 0.5\ndrag 100 100 400 500 0.25\n");
    EXPECT_EQ(r.status, 0) << r.error;
    // 0.5 s at 60 frames per second is 30 frames with the key held, with one press and one
    // release.
    EXPECT_EQ(w->framesW, 30);
    EXPECT_EQ(w->downs, 1);
    EXPECT_EQ(w->ups, 1);
    // Press frame, 15 moving frames, release frame; the deltas add up to the drag.
    EXPECT_EQ(w->touchFrames, 17);
    EXPECT_NEAR(w->dragTotal.x, 300, 1e-3);
    EXPECT_NEAR(w->dragTotal.y, 400, 1e-3);
    Canvas::screenSizeProvider = nullptr;
}

TEST(InputCommands, TouchTapsAButton) {
    Canvas::screenSizeProvider = [] { return Vector2(1280, 720); };
    Runtime rt;
    auto* canvas = SceneObject::Create("UI");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>();
    SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
    auto* button = SceneObject::Create("Go", &canvas->transform());
    auto* rect = button->AddComponent<RectTransform>();
    // Both anchors at the bottom-left corner make the position below count from there.
    rect->anchorMin = rect->anchorMax = {0, 0};
    // The position is the button's centre, so it covers x from 150 to 250 and y from 75 to 125.
    rect->anchoredPosition = {200, 100};
    rect->SetSizeDelta({100, 50});
    button->AddComponent<Image>();
    int clicks = 0;
    button->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    // The first point lies on the button and the second far outside it, so one click is expected.
    ScriptRun r = RunScript(rt, "touch 210 110\ntouch 900 600\n");
    EXPECT_EQ(r.status, 0) << r.error;
    EXPECT_EQ(clicks, 1);
    Canvas::screenSizeProvider = nullptr;
}

TEST(InputCommands, TouchAndDragPointsAreWindowPixelsFromTheBottomLeftWhateverTheRenderSize) {
    // The window is 1280 x 720; the game renders at half that (the resolution setting).
    Screen::Reset();
    Screen::SetResolution(640, 360, false);
    // The provider now follows the render size, unlike in the other tests, where it is fixed at
    // the window's size.
    Canvas::screenSizeProvider = [] { return Vector2(Screen::width(), Screen::height()); };
    Runtime rt;
    auto* canvas = SceneObject::Create("UI");
    canvas->AddComponent<Canvas>(); // laid out in 1280 x 720 units, scaled by a half to the render size
    canvas->AddComponent<RectTransform>();
    SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
    // A button over the window's top-right quarter.
    auto* button = SceneObject::Create("Go", &canvas->transform());
    auto* rect = button->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = {0, 0};
    // Centred here with a size of 640 x 360, the button covers x from 640 to 1280 and y from 360
    // to 720 in canvas units.
    rect->anchoredPosition = {960, 540};
    rect->SetSizeDelta({640, 360});
    button->AddComponent<Image>();
    int clicks = 0;
    button->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    auto* w = SceneObject::Create("Watcher")->AddComponent<InputWatcher>();
    ScriptRun r = RunScript(rt, "touch 960 540\ntouch 1270 710\ntouch 300 540\ndrag 100 100 1100 500 0.25\n");
    EXPECT_EQ(r.status, 0) << r.error;
    EXPECT_EQ(clicks, 2) << "the window's (960, 540) and (1270, 710) are on the button, (300, 540) is not";
    // The drag covers 1000 x 400 window pixels, which is 500 x 200 at half the render size.
    EXPECT_NEAR(w->dragTotal.x, 500, 1e-3) << "the game sees the drag in its own render pixels";
    EXPECT_NEAR(w->dragTotal.y, 200, 1e-3);
    // One pixel past the right edge is enough to fail the script, and the message names the
    // window's size, not the render size.
    ScriptRun outside = RunScript(rt, "touch 1281 10\n");
    EXPECT_EQ(outside.status, 1);
    EXPECT_NE(outside.error.find("outside the 1280x720 window"), std::string::npos) << outside.error;
    Canvas::screenSizeProvider = nullptr;
    // Screen settings are static, so the halved resolution must not carry over into other tests.
    Screen::Reset();
}

TEST(InputCommands, BadArgumentsSayWhatIsExpected) {
    Canvas::screenSizeProvider = [] { return Vector2(1280, 720); };
    struct Case {
        const char* line;
        const char* message;
        // Cases run with an input system unless they say otherwise. The last one turns it off to
        // reach the error for a missing system.
        bool withInput = true;
    } cases[] = {
        {"key hyperspace 1", "unknown key 'hyperspace'"},
        {"key w", "usage: key NAME SECONDS"},
        {"key w -1", "SECONDS is a number, 0 or more"},
        {"key w soon", "SECONDS is a number"},
        {"key w 100000", "longer than a script may hold input"},
        {"touch 10", "usage: touch X Y"},
        {"touch 1300 10", "outside the 1280x720 window"},
        {"touch ten 10", "points are numbers"},
        {"drag 0 0 10 10", "usage: drag X0 Y0 X1 Y1 SECONDS"},
        {"drag 0 0 10 900 1", "outside the 1280x720 window"},
        {"touch 10 10", "no input system", false},
    };
    for (const auto& c : cases) {
        // A new runtime for each case keeps the input system of one case from hiding its absence
        // in another.
        Runtime rt;
        ScriptRun r = RunScript(rt, std::string(c.line) + "\n", c.withInput);
        EXPECT_EQ(r.status, 1) << c.line;
        // Looks for part of the message only, so the text around it may change without breaking
        // the test.
        EXPECT_NE(r.error.find(c.message), std::string::npos) << c.line << " -> " << r.error;
    }
    Canvas::screenSizeProvider = nullptr;
}
