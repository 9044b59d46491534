#pragma once
// The frame's input state behind the Input facade. Only the InputSystem writes it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/Input.h"

namespace platform::input_detail {

constexpr int kMouseButtons = 5;
constexpr int kPadButtons = 21;
constexpr int kPadAxes = 6;

struct PadState {
    int64_t instance = 0; // the device's id (SDL instance id, or a made-up one when injected)
    std::string name;
    std::array<bool, kPadButtons> held{}, down{}, up{};
    std::array<float, kPadAxes> axes{};
};

struct InputState {
    std::array<bool, kKeyCodeCount> keyHeld{}, keyDown{}, keyUp{};
    std::array<bool, kMouseButtons> mouseHeld{}, mouseDown{}, mouseUp{};
    Vector2 mousePosition{0};
    Vector2 mouseDelta{0};
    Vector2 scroll{0};
    bool mouseSeen = false;
    std::vector<Touch> touches;
    bool touchSeen = false;
    Vector3 acceleration{0, 0, -1};
    // Eased keyboard axes, and the raw values they ease toward.
    float horizontal = 0, vertical = 0;
    float horizontalRaw = 0, verticalRaw = 0;
    std::vector<PadState> pads;
};

InputState& State();
// Index in the button / axis tables, or -1.
int PadButtonIndex(std::string_view name);
int PadAxisIndex(std::string_view name);
const char* PadButtonName(int index);
const char* PadAxisName(int index);

} // namespace platform::input_detail
