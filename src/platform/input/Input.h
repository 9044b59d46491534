#pragma once
// What the player is doing with keys, mouse, touch screen, tilt and game controllers,
// as of the current frame. State only: the InputSystem fills it in once at the start of
// every frame (before any component runs), so every component sees the same values
// for the whole frame, and "down"/"up" are true for exactly one frame.
//
// Screen coordinates: pixels of the screen the game draws (the size the UI lays out
// for), origin at the BOTTOM-LEFT corner, x to the right, y UP. Mouse positions, touch
// positions and their deltas all use them.
//
// Pointers: every finger on a touch screen is a Touch, and so is the left mouse button
// while it is held (with Ctrl held as well the mouse makes two touches, mirrored about
// the centre of the screen, so a pinch can be tried without a touch screen). The UI
// event system takes its pointers from the touches.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/KeyCode.h"

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    // Small number, stable while the finger is down; the lowest free one is given to a
    // new finger.
    int fingerId = 0;
    Vector2 position{0};
    // Movement since the previous frame (0 in the frame it began).
    Vector2 deltaPosition{0};
    // Real seconds since the touch last changed.
    float deltaTime = 0;
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // ---- keyboard
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // By name ("w", "up", "space", "left shift"); an unknown name reads false and is
    // reported once in the log.
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    static bool anyKey();     // a key or mouse button is held
    static bool anyKeyDown(); // a key or mouse button went down this frame

    // ---- mouse: buttons 0 left, 1 right, 2 middle, 3 and 4 the side buttons
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 mousePosition(); // screen coordinates, z = 0
    static Vector2 mouseScrollDelta(); // wheel notches this frame, y > 0 away from the player
    static bool mousePresent();

    // ---- axes
    // "Mouse X", "Mouse Y": mouse movement this frame, 0.1 per pixel (y up).
    // "Mouse ScrollWheel": 0.1 per wheel notch this frame.
    // "Horizontal", "Vertical": arrows / WASD, eased toward -1..1 at 3 per second (back
    // to 0 at 3 per second, at once when reversing), or a controller's left stick or
    // d-pad when that is pushed further.
    // An empty name reads 0; an unknown one reads 0 and is reported once in the log.
    static float GetAxis(std::string_view name);
    // As GetAxis without easing: -1, 0 or 1 from keys, the stick as it is.
    static float GetAxisRaw(std::string_view name);

    // ---- touches
    static int touchCount();
    // The i-th touch of this frame; a default Touch for an index out of range.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    // When false, a second finger is ignored while one is down.
    static inline bool multiTouchEnabled = true;
    static bool touchSupported();

    // ---- tilt
    // Gravity as the device feels it, in g, in screen axes (x right, y up, z out of the
    // screen toward the player), so (0, 0, -1) lying flat face up and x > 0 tilted to
    // the right. From the device's accelerometer where there is one; on a desktop the tilt
    // keys ("[" / "]" and keypad 4 / 6 for x, keypad 8 / 2 for y) tilt it by up to 0.5.
    static Vector3 acceleration();

    // ---- game controllers, in the order they were connected
    static int controllerCount();
    static std::vector<std::string> GetJoystickNames();
    // Buttons: "a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick",
    // "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft", "dpright", "misc1",
    // "paddle1".."paddle4", "touchpad". False for a missing pad or an unknown name.
    static bool GetControllerButton(int pad, std::string_view button);
    static bool GetControllerButtonDown(int pad, std::string_view button);
    static bool GetControllerButtonUp(int pad, std::string_view button);
    // Axes: "leftx", "lefty", "rightx", "righty" in -1..1 (y up), "lefttrigger",
    // "righttrigger" in 0..1. 0 for a missing pad or an unknown name.
    static float GetControllerAxis(int pad, std::string_view axis);
};

} // namespace platform
