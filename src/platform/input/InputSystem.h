#pragma once
// Turns window-system events and synthetic input into the frame's Input state.
//
// Events are queued as they arrive (Post for the window system's events, translated by the
// desktop backend; the Inject* calls for tests and play scripts) and applied in order at
// the start of the next frame
// (BeginFrame). A key, button or finger that goes down and up again before the frame
// starts is held for one whole frame: the release is kept for the frame after, so a
// quick tap is never lost between two frames.
//
// Add it to the runtime before the other systems so its BeginFrame runs first. It opens no
// devices itself: with a window the program connects the desktop backend's event
// translator (controllers, accelerometer, keyboard, mouse, touch) to Post; headless and in
// tests only injected input reaches the game.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/input/InputEvent.h"

namespace platform {

class InputSystem : public RuntimeSystem {
public:
    InputSystem();
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    void BeginFrame() override;

    // One event from the window system, applied at the next BeginFrame.
    void Post(InputEvent event);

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

private:
    struct TouchRecord {
        int64_t key = 0;        // who the finger is to the event source
        bool fromMouse = false; // made by the mouse (or its pinch partner)
        Vector2 previous{0};    // position at the end of the last frame
        double lastChange = 0;
    };

    bool Apply(const InputEvent& e);
    bool ApplyKey(int key, bool down);
    bool ApplyMouseMove(Vector2 p);
    bool ApplyTouch(int64_t key, TouchPhase phase, Vector2 p, bool fromMouse);
    bool ApplyPadButton(int64_t instance, int button, bool down);
    bool ApplyFocusLost();
    bool UpdatePinch();
    bool CtrlHeld() const;
    Vector2 PinchMirror(Vector2 p) const;
    void Enqueue(InputEvent e) { queue_.push_back(std::move(e)); }
    int TouchIndex(int64_t key) const;
    int PadSlot(int64_t instance) const;
    int InjectedPad(int pad);
    void FinishFrame();

    std::deque<InputEvent> queue_;
    std::vector<TouchRecord> records_; // parallel to the Input touches
    bool sensorReading_ = false;
    Vector3 sensor_{0, 0, -1};
    Vector2 tilt_{0};
    Vector2 lastMouse_{0};
};

} // namespace platform
