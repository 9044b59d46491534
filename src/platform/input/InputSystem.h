#pragma once
// Turns window-system events and synthetic input into the frame's Input state.
//
// Events are queued as they arrive (HandleEvent for SDL events, the Inject* calls for
// tests and play scripts) and applied in order at the start of the next frame
// (BeginFrame). A key, button or finger that goes down and up again before the frame
// starts is held for one whole frame: the release is kept for the frame after, so a
// quick tap is never lost between two frames.
//
// Add it to the runtime before the other systems so its BeginFrame runs first; with a
// window, add the window's event pump before it and route its events here:
//
//   auto* input = rt.AddSystem(std::make_unique<InputSystem>(/*openDevices=*/true));
//   desktop.AddEventListener([input](const SDL_Event& e) { input->HandleEvent(e); });
//
// Without openDevices (tests, --headless) it opens no devices; only injected input and
// events handed to HandleEvent reach the game.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/input/Input.h"

union SDL_Event;

namespace platform {

class InputSystem : public RuntimeSystem {
public:
    // openDevices: opens SDL's game controller and sensor subsystems, connects the
    // controllers that SDL reports and the accelerometer when the device has one.
    explicit InputSystem(bool openDevices = false);
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    void BeginFrame() override;

    // One SDL event (keyboard, mouse, touch, controller, sensor, window focus and size).
    void HandleEvent(const SDL_Event& event);

    // ---- synthetic input, applied at the next BeginFrame in the order given
    // False for an unknown key name.
    bool InjectKey(std::string_view name, bool down);
    void InjectKey(KeyCode key, bool down);
    // Screen coordinates (pixels, origin bottom-left, y up). A warp puts the mouse
    // there without moving it: the jump shows in no "Mouse X" / "Mouse Y" axis.
    void InjectMouseMove(Vector2 screen, bool warp = false);
    void InjectMouseButton(int button, bool down);
    void InjectMouseWheel(float notches);
    // A finger of a touch screen; `finger` is any number that names the finger while it
    // is down (the touch gets its own small fingerId). Began, Moved, Ended or Canceled.
    void InjectTouch(int64_t finger, TouchPhase phase, Vector2 screen);
    // A controller at slot `pad` (made up when missing). False for an unknown name.
    bool InjectControllerButton(int pad, std::string_view button, bool down);
    bool InjectControllerAxis(int pad, std::string_view axis, float value);
    // A reading of the device's accelerometer, in g and screen axes.
    void InjectAcceleration(Vector3 g);
    // The window lost the keyboard: everything held is let go, fingers are cancelled.
    void InjectFocusLost();

    size_t pendingEvents() const { return queue_.size(); }

    // Tilt keys on a desktop: how far they tilt (g) and how fast (g per second).
    float tiltAmount = 0.5f;
    float tiltSpeed = 2.0f;

    // Device accelerometer readings (m/s², SDL's device axes) to screen axes in g, for
    // the display orientation SDL reports (SDL_DisplayOrientation values).
    static Vector3 DeviceToScreenAcceleration(const float values[3], int orientation);

private:
    enum class Kind { Key, MouseMove, MouseButton, MouseWheel, Touch, PadAdded, PadRemoved, PadButton, PadAxis, Sensor, FocusLost };
    struct Event {
        Kind kind = Kind::Key;
        int code = 0;      // key code, mouse button, controller button or axis
        bool down = false;
        Vector2 position{0};
        float value = 0;
        int64_t id = 0;    // finger, or controller instance
        TouchPhase phase = TouchPhase::Began;
        Vector3 vector{0};
        std::string name;
        void* handle = nullptr;
        bool hasPosition = false; // a mouse button that says where it was pressed
        bool warp = false;        // a mouse move that is a jump, not a movement
        bool fromTouchScreen = false; // a "mouse" SDL makes from a finger
    };
    struct TouchRecord {
        int64_t key = 0;        // who the finger is to the event source
        bool fromMouse = false; // made by the mouse (or its pinch partner)
        Vector2 previous{0};    // position at the end of the last frame
        double lastChange = 0;
    };

    // HandleEvent by device.
    void HandleKeyEvent(const SDL_Event& e);
    void HandleMouseEvent(const SDL_Event& e);
    void HandleFingerEvent(const SDL_Event& e);
    void HandleControllerEvent(const SDL_Event& e);
    void HandleSensorEvent(const SDL_Event& e);

    bool Apply(const Event& e);
    bool ApplyKey(int key, bool down);
    bool ApplyMouseMove(Vector2 p);
    bool ApplyTouch(int64_t key, TouchPhase phase, Vector2 p, bool fromMouse);
    bool ApplyPadButton(int64_t instance, int button, bool down);
    bool ApplyFocusLost();
    bool UpdatePinch();
    bool CtrlHeld() const;
    Vector2 PinchMirror(Vector2 p) const;
    Vector2 WindowToScreen(uint32_t windowId, float x, float y) const;
    void Enqueue(Event e) { queue_.push_back(std::move(e)); }
    int TouchIndex(int64_t key) const;
    int PadSlot(int64_t instance) const;
    int InjectedPad(int pad);
    void OpenSensors();
    void CloseDevices();
    void FinishFrame();

    std::deque<Event> queue_;
    std::vector<TouchRecord> records_; // parallel to the Input touches
    bool openDevices_ = false;
    bool sensorReading_ = false;
    Vector3 sensor_{0, 0, -1};
    Vector2 tilt_{0};
    Vector2 lastMouse_{0};
    std::vector<void*> sensors_;
};

} // namespace platform
