#pragma once
// Keyboard keys, by code and by name. Names are lower case and what content, play
// scripts and settings use: "w", "up", "space", "left shift", "[4]" (keypad 4), "f1".
// Letters and digits follow the keyboard layout (the key that types "w" is "w").
#include <optional>
#include <string_view>

namespace platform {

enum class KeyCode : int {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadPeriod, KeypadDivide, KeypadMultiply, KeypadMinus, KeypadPlus, KeypadEnter,
    Space, Return, Escape, Backspace, Tab, Delete, Insert, Home, End, PageUp, PageDown,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Minus, Equals, LeftBracket, RightBracket, Backslash, Semicolon, Quote, BackQuote, Comma, Period, Slash,
    Count // number of codes, not a key
};

constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);

// "w", "up", "left shift"... Case does not matter; a few common spellings are
// accepted too ("enter" for "return", "esc", "ctrl" for "left ctrl", "uparrow").
std::optional<KeyCode> KeyCodeFromName(std::string_view name);
// The key's canonical name ("" for None).
std::string_view KeyName(KeyCode key);

} // namespace platform
