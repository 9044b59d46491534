#pragma once
// One piece of input as the window system or a test hands it to the InputSystem: our own
// event type, so nothing above the desktop backend sees the window system's events.
#include <cstdint>
#include <string>

#include "platform/core/Math.h"
#include "platform/input/Input.h"

namespace platform {

struct InputEvent {
    enum class Kind { Key, MouseMove, MouseButton, MouseWheel, Touch, PadAdded, PadRemoved, PadButton, PadAxis, Sensor, FocusLost };
    Kind kind = Kind::Key;
    int code = 0;      // KeyCode, mouse button (0 left, 1 right, 2 middle, 3-4 extra), pad button or axis
    bool down = false;
    Vector2 position{0}; // screen pixels from the bottom-left; the wheel's notches (x, y)
    float value = 0;     // a pad axis, -1..1 (triggers 0..1), y up
    int64_t id = 0;      // finger, or controller instance (negative: controller slot -1 - id)
    TouchPhase phase = TouchPhase::Began;
    Vector3 vector{0};   // accelerometer reading in g, screen axes
    std::string name;    // a controller's name
    bool hasPosition = false;     // a mouse button that says where it was pressed
    bool warp = false;            // a mouse move that is a jump, not a movement
    bool fromTouchScreen = false; // a finger of a touch screen, or the "mouse" the system makes of one
};

} // namespace platform
