/*
 * Answers queries about keys, mouse, axes, touches, tilt and controllers from one shared
 * InputState, which the code here reads but does not change. Names are first turned into a KeyCode
 * or a table index, then indices are range-checked, so a bad name or index gives false, zero or an
 * empty value instead of reading outside an array. Unknown names passed to the Input queries are
 * also logged once. The virtual axes combine the keyboard's values with those of the controllers.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <string>

#include "platform/core/Log.h"
#include "platform/input/InputState.h"

namespace platform {

namespace input_detail {

// The single instance, built on first use. It is handed out by mutable reference, so whoever fills
// it and the queries below work on the same object.
InputState& State() {
    static InputState s;
    return s;
}

namespace {
// In the order of SDL's controller button and axis enumerations, so an SDL index is a
// table index.
constexpr const char* kButtonNames[kPadButtons] = {
    "a",  "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick", "leftshoulder", "rightshoulder",
    "dpup", "dpdown", "dpleft", "dpright", "misc1", "paddle1", "paddle2", "paddle3", "paddle4", "touchpad"};
// PadAxis relies on this order too: it reads index 0 for horizontal and 1 for vertical.
constexpr const char* kAxisNames[kPadAxes] = {"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};
} // namespace

// Matches exact lower-case names, unlike key names, which ignore case. Returns -1 when nothing
// matches, so callers must test the result before indexing.
int PadButtonIndex(std::string_view name) {
    for (int i = 0; i < kPadButtons; ++i)
        if (name == kButtonNames[i]) return i;
    return -1;
}
int PadAxisIndex(std::string_view name) {
    for (int i = 0; i < kPadAxes; ++i)
        if (name == kAxisNames[i]) return i;
    return -1;
}
const char* PadButtonName(int i) { return i >= 0 && i < kPadButtons ? kButtonNames[i] : ""; }
const char* PadAxisName(int i) { return i >= 0 && i < kPadAxes ? kAxisNames[i] : ""; }

} // namespace input_detail

using input_detail::State;

namespace {

// One spelling of one key. A code may appear in several entries, and their order decides which
// spelling KeyName returns.
struct KeyNameEntry {
    KeyCode code;
    const char* name;
};

// Canonical names first; the table is walked in order so KeyName finds those.
constexpr KeyNameEntry kKeyNames[] = {
    {KeyCode::A, "a"}, {KeyCode::B, "b"}, {KeyCode::C, "c"}, {KeyCode::D, "d"}, {KeyCode::E, "e"},
    {KeyCode::F, "f"}, {KeyCode::G, "g"}, {KeyCode::H, "h"}, {KeyCode::I, "i"}, {KeyCode::J, "j"},
    {KeyCode::K, "k"}, {KeyCode::L, "l"}, {KeyCode::M, "m"}, {KeyCode::N, "n"}, {KeyCode::O, "o"},
    {KeyCode::P, "p"}, {KeyCode::Q, "q"}, {KeyCode::R, "r"}, {KeyCode::S, "s"}, {KeyCode::T, "t"},
    {KeyCode::U, "u"}, {KeyCode::V, "v"}, {KeyCode::W, "w"}, {KeyCode::X, "x"}, {KeyCode::Y, "y"},
    {KeyCode::Z, "z"},
    {KeyCode::Alpha0, "0"}, {KeyCode::Alpha1, "1"}, {KeyCode::Alpha2, "2"}, {KeyCode::Alpha3, "3"},
    {KeyCode::Alpha4, "4"}, {KeyCode::Alpha5, "5"}, {KeyCode::Alpha6, "6"}, {KeyCode::Alpha7, "7"},
    {KeyCode::Alpha8, "8"}, {KeyCode::Alpha9, "9"},
    {KeyCode::Keypad0, "[0]"}, {KeyCode::Keypad1, "[1]"}, {KeyCode::Keypad2, "[2]"}, {KeyCode::Keypad3, "[3]"},
    {KeyCode::Keypad4, "[4]"}, {KeyCode::Keypad5, "[5]"}, {KeyCode::Keypad6, "[6]"}, {KeyCode::Keypad7, "[7]"},
    {KeyCode::Keypad8, "[8]"}, {KeyCode::Keypad9, "[9]"},
    {KeyCode::KeypadPeriod, "[.]"}, {KeyCode::KeypadDivide, "[/]"}, {KeyCode::KeypadMultiply, "[*]"},
    {KeyCode::KeypadMinus, "[-]"}, {KeyCode::KeypadPlus, "[+]"}, {KeyCode::KeypadEnter, "[enter]"},
    {KeyCode::Space, "space"}, {KeyCode::Return, "return"}, {KeyCode::Escape, "escape"},
    {KeyCode::Backspace, "backspace"}, {KeyCode::Tab, "tab"}, {KeyCode::Delete, "delete"},
    {KeyCode::Insert, "insert"}, {KeyCode::Home, "home"}, {KeyCode::End, "end"},
    {KeyCode::PageUp, "page up"}, {KeyCode::PageDown, "page down"},
    {KeyCode::UpArrow, "up"}, {KeyCode::DownArrow, "down"}, {KeyCode::LeftArrow, "left"},
    {KeyCode::RightArrow, "right"},
    {KeyCode::LeftShift, "left shift"}, {KeyCode::RightShift, "right shift"},
    {KeyCode::LeftControl, "left ctrl"}, {KeyCode::RightControl, "right ctrl"},
    {KeyCode::LeftAlt, "left alt"}, {KeyCode::RightAlt, "right alt"},
    {KeyCode::F1, "f1"}, {KeyCode::F2, "f2"}, {KeyCode::F3, "f3"}, {KeyCode::F4, "f4"}, {KeyCode::F5, "f5"},
    {KeyCode::F6, "f6"}, {KeyCode::F7, "f7"}, {KeyCode::F8, "f8"}, {KeyCode::F9, "f9"}, {KeyCode::F10, "f10"},
    {KeyCode::F11, "f11"}, {KeyCode::F12, "f12"},
    {KeyCode::Minus, "-"}, {KeyCode::Equals, "="}, {KeyCode::LeftBracket, "["}, {KeyCode::RightBracket, "]"},
    {KeyCode::Backslash, "\\"}, {KeyCode::Semicolon, ";"}, {KeyCode::Quote, "'"}, {KeyCode::BackQuote, "`"},
    {KeyCode::Comma, ","}, {KeyCode::Period, "."}, {KeyCode::Slash, "/"},
    // Other spellings people write.
    {KeyCode::Return, "enter"}, {KeyCode::Escape, "esc"}, {KeyCode::Delete, "del"},
    {KeyCode::PageUp, "pageup"}, {KeyCode::PageDown, "pagedown"},
    {KeyCode::UpArrow, "uparrow"}, {KeyCode::DownArrow, "downarrow"}, {KeyCode::LeftArrow, "leftarrow"},
    {KeyCode::RightArrow, "rightarrow"}, {KeyCode::LeftShift, "shift"}, {KeyCode::LeftControl, "ctrl"},
    {KeyCode::LeftControl, "left control"}, {KeyCode::RightControl, "right control"},
    {KeyCode::LeftAlt, "alt"}, {KeyCode::LeftShift, "leftshift"}, {KeyCode::RightShift, "rightshift"},
    {KeyCode::LeftControl, "leftcontrol"}, {KeyCode::RightControl, "rightcontrol"},
    {KeyCode::LeftAlt, "leftalt"}, {KeyCode::RightAlt, "rightalt"},
};

// The cast to unsigned char matters: passing tolower a negative char is undefined behaviour.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Each unknown name is reported once, not every frame it is asked for.
void ReportOnce(const char* what, std::string_view name) {
    // Lives as long as the process and serves all kinds of names, so the kind is part of the key:
    // "key:fire" and "axis:fire" are reported separately. The name is stored as given, so "Fire"
    // and "fire" count as two.
    static std::set<std::string> seen;
    std::string key = std::string(what) + ":" + std::string(name);
    if (seen.insert(key).second) Log::Error("input: unknown ", what, " '", name, "'");
}

// Turns a key code into an array index. Zero is rejected along with negative and too large values,
// so a code of 0 never reads as pressed.
int Index(KeyCode k) {
    int i = static_cast<int>(k);
    return i > 0 && i < kKeyCodeCount ? i : -1;
}

// KeyCodeFromName with a log line for failures; the plain lookup stays silent for callers that
// only want to probe a name.
std::optional<KeyCode> NamedKey(std::string_view name) {
    auto k = KeyCodeFromName(name);
    if (!k) ReportOnce("key", name);
    return k;
}

// Null when there is no such pad. The pointer refers into the pads vector, so use it at once and
// do not keep it across changes to the list.
const input_detail::PadState* Pad(int pad) {
    auto& pads = State().pads;
    return pad >= 0 && pad < static_cast<int>(pads.size()) ? &pads[static_cast<size_t>(pad)] : nullptr;
}

int MouseIndex(int button) { return button >= 0 && button < input_detail::kMouseButtons ? button : -1; }

} // namespace

// Both canonical names and the alternative spellings match, in any case: "Enter" and "RETURN" both
// give KeyCode::Return.
std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    std::string n = Lower(name);
    for (const auto& e : kKeyNames)
        if (n == e.name) return e.code;
    return std::nullopt;
}

// Returns the first entry for the code, so Return gives "return" and not "enter". The view points
// at a string literal and stays valid; a key without an entry gives an empty one.
std::string_view KeyName(KeyCode key) {
    for (const auto& e : kKeyNames)
        if (e.code == key) return e.name;
    return "";
}

bool Input::GetKey(KeyCode k) { int i = Index(k); return i >= 0 && State().keyHeld[i]; }
bool Input::GetKeyDown(KeyCode k) { int i = Index(k); return i >= 0 && State().keyDown[i]; }
bool Input::GetKeyUp(KeyCode k) { int i = Index(k); return i >= 0 && State().keyUp[i]; }
// An unknown name stops at the empty optional, so *k is never read without a value.
bool Input::GetKey(std::string_view n) { auto k = NamedKey(n); return k && GetKey(*k); }
bool Input::GetKeyDown(std::string_view n) { auto k = NamedKey(n); return k && GetKeyDown(*k); }
bool Input::GetKeyUp(std::string_view n) { auto k = NamedKey(n); return k && GetKeyUp(*k); }

// Scans keys and mouse buttons only; controller buttons do not count, here or in anyKeyDown.
bool Input::anyKey() {
    auto& s = State();
    return std::any_of(s.keyHeld.begin(), s.keyHeld.end(), [](bool b) { return b; }) ||
           std::any_of(s.mouseHeld.begin(), s.mouseHeld.end(), [](bool b) { return b; });
}

bool Input::anyKeyDown() {
    auto& s = State();
    return std::any_of(s.keyDown.begin(), s.keyDown.end(), [](bool b) { return b; }) ||
           std::any_of(s.mouseDown.begin(), s.mouseDown.end(), [](bool b) { return b; });
}

bool Input::GetMouseButton(int b) { int i = MouseIndex(b); return i >= 0 && State().mouseHeld[i]; }
bool Input::GetMouseButtonDown(int b) { int i = MouseIndex(b); return i >= 0 && State().mouseDown[i]; }
bool Input::GetMouseButtonUp(int b) { int i = MouseIndex(b); return i >= 0 && State().mouseUp[i]; }
Vector3 Input::mousePosition() { return Vector3(State().mousePosition, 0); }
Vector2 Input::mouseScrollDelta() { return State().scroll; }
bool Input::mousePresent() { return State().mouseSeen; }

namespace {
// Mouse axes are scaled so that a few hundred pixels of movement make a few dozen
// units: camera code multiplies them by degrees per unit.
constexpr float kMouseAxisPerPixel = 0.1f;
constexpr float kScrollAxisPerNotch = 0.1f;
// Stick deflection below this share of full travel counts as rest.
constexpr float kStickDeadZone = 0.19f;

// Without rescaling, the output would jump from 0 to 0.19 at the edge of the zone. An input of
// 0.595 gives (0.595 - 0.19) / 0.81 = 0.5, and -1 gives -1; the cap holds values slightly beyond
// 1.
float DeadZone(float v) {
    float a = std::fabs(v);
    if (a < kStickDeadZone) return 0;
    // Rescaled so the stick still reaches 1 at the end of its travel.
    return std::copysign(std::min(1.0f, (a - kStickDeadZone) / (1 - kStickDeadZone)), v);
}

// The controller's share of "Horizontal" (0) or "Vertical" (1): the stick of the
// first pad that is pushed, else its d-pad.
float PadAxis(int which) {
    // Pads are tried in connection order and the first with a non-zero result wins, so a second
    // pad is heard only while those before it are at rest.
    for (const auto& p : State().pads) {
        float stick = DeadZone(p.axes[which == 0 ? 0 : 1]);
        // Indices into kButtonNames: 11 is dpup, 12 dpdown, 13 dpleft and 14 dpright. Opposite
        // directions held together cancel to 0.
        float dpad = which == 0 ? (p.held[14] ? 1.0f : 0.0f) - (p.held[13] ? 1.0f : 0.0f)
                                : (p.held[11] ? 1.0f : 0.0f) - (p.held[12] ? 1.0f : 0.0f);
        // On a tie in size the d-pad wins, so a stick fully left with dpright held gives 1.
        float v = std::fabs(stick) > std::fabs(dpad) ? stick : dpad;
        if (v != 0) return v;
    }
    return 0;
}

// Compares sizes and keeps the sign of the larger. The values are not added, so keys and a stick
// pushed together cannot exceed the stronger of the two. On a tie a wins, which is the keyboard's
// value in ReadAxis.
float Stronger(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

// Axis names are case-sensitive. raw matters only for "Horizontal" and "Vertical", where it picks
// the keyboard value without easing; the controller's share is the same either way. An unknown
// name returns false and leaves out untouched.
bool ReadAxis(std::string_view name, bool raw, float& out) {
    auto& s = State();
    if (name == "Mouse X") out = s.mouseDelta.x * kMouseAxisPerPixel;
    else if (name == "Mouse Y") out = s.mouseDelta.y * kMouseAxisPerPixel;
    else if (name == "Mouse ScrollWheel") out = s.scroll.y * kScrollAxisPerNotch;
    else if (name == "Horizontal") out = Stronger(raw ? s.horizontalRaw : s.horizontal, PadAxis(0));
    else if (name == "Vertical") out = Stronger(raw ? s.verticalRaw : s.vertical, PadAxis(1));
    else return false;
    return true;
}
} // namespace

float Input::GetAxis(std::string_view name) {
    // An empty name means no axis was chosen, so it is answered before the lookup and never
    // logged.
    if (name.empty()) return 0;
    float v = 0;
    if (!ReadAxis(name, false, v)) ReportOnce("axis", name);
    return v;
}

float Input::GetAxisRaw(std::string_view name) {
    if (name.empty()) return 0;
    // Stays 0 when ReadAxis does not know the name, which makes 0 the result for unknown axes.
    float v = 0;
    if (!ReadAxis(name, true, v)) ReportOnce("axis", name);
    return v;
}

int Input::touchCount() { return static_cast<int>(State().touches.size()); }

// Returns a copy. The default Touch for a bad index has phase Began, so check touchCount() first
// and do not rely on the phase to spot a missing touch.
Touch Input::GetTouch(int i) {
    auto& t = State().touches;
    return i >= 0 && i < static_cast<int>(t.size()) ? t[static_cast<size_t>(i)] : Touch{};
}

// Refers to the live list, not a snapshot; copy it to compare touches between frames.
const std::vector<Touch>& Input::touches() { return State().touches; }
bool Input::touchSupported() { return State().touchSeen; }
Vector3 Input::acceleration() { return State().acceleration; }

int Input::controllerCount() { return static_cast<int>(State().pads.size()); }

// Names come in the order of the pads list, so a position here is also the pad number the
// controller queries take.
std::vector<std::string> Input::GetJoystickNames() {
    std::vector<std::string> names;
    for (auto& p : State().pads) names.push_back(p.name);
    return names;
}

// The name is looked up even when the pad is missing, so a misspelt button is reported with no
// controller connected.
bool Input::GetControllerButton(int pad, std::string_view b) {
    const auto* p = Pad(pad);
    int i = input_detail::PadButtonIndex(b);
    if (i < 0) ReportOnce("controller button", b);
    return p && i >= 0 && p->held[static_cast<size_t>(i)];
}
bool Input::GetControllerButtonDown(int pad, std::string_view b) {
    const auto* p = Pad(pad);
    int i = input_detail::PadButtonIndex(b);
    if (i < 0) ReportOnce("controller button", b);
    return p && i >= 0 && p->down[static_cast<size_t>(i)];
}
bool Input::GetControllerButtonUp(int pad, std::string_view b) {
    const auto* p = Pad(pad);
    int i = input_detail::PadButtonIndex(b);
    if (i < 0) ReportOnce("controller button", b);
    return p && i >= 0 && p->up[static_cast<size_t>(i)];
}

float Input::GetControllerAxis(int pad, std::string_view a) {
    const auto* p = Pad(pad);
    int i = input_detail::PadAxisIndex(a);
    if (i < 0) ReportOnce("controller axis", a);
    return p && i >= 0 ? p->axes[static_cast<size_t>(i)] : 0.0f;
}

} // namespace platform
