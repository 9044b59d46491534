#include "platform/input/InputSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/InputState.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"

namespace platform {

using input_detail::InputState;
using input_detail::State;

namespace {

// Event-source keys of the touches the mouse makes (real fingers never use them: SDL
// finger keys are mixed into non-negative numbers).
constexpr int64_t kMouseTouch = -1;
constexpr int64_t kPinchTouch = -2;

bool Live(const Touch& t) { return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled; }

KeyCode FromSdl(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
    case SDLK_KP_0: return KeyCode::Keypad0;
    case SDLK_KP_1: return KeyCode::Keypad1;
    case SDLK_KP_2: return KeyCode::Keypad2;
    case SDLK_KP_3: return KeyCode::Keypad3;
    case SDLK_KP_4: return KeyCode::Keypad4;
    case SDLK_KP_5: return KeyCode::Keypad5;
    case SDLK_KP_6: return KeyCode::Keypad6;
    case SDLK_KP_7: return KeyCode::Keypad7;
    case SDLK_KP_8: return KeyCode::Keypad8;
    case SDLK_KP_9: return KeyCode::Keypad9;
    case SDLK_KP_PERIOD: return KeyCode::KeypadPeriod;
    case SDLK_KP_DIVIDE: return KeyCode::KeypadDivide;
    case SDLK_KP_MULTIPLY: return KeyCode::KeypadMultiply;
    case SDLK_KP_MINUS: return KeyCode::KeypadMinus;
    case SDLK_KP_PLUS: return KeyCode::KeypadPlus;
    case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_MINUS: return KeyCode::Minus;
    case SDLK_EQUALS: return KeyCode::Equals;
    case SDLK_LEFTBRACKET: return KeyCode::LeftBracket;
    case SDLK_RIGHTBRACKET: return KeyCode::RightBracket;
    case SDLK_BACKSLASH: return KeyCode::Backslash;
    case SDLK_SEMICOLON: return KeyCode::Semicolon;
    case SDLK_QUOTE: return KeyCode::Quote;
    case SDLK_BACKQUOTE: return KeyCode::BackQuote;
    case SDLK_COMMA: return KeyCode::Comma;
    case SDLK_PERIOD: return KeyCode::Period;
    case SDLK_SLASH: return KeyCode::Slash;
    default: return KeyCode::None;
    }
}

int MouseButtonFromSdl(Uint8 b) {
    switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
    }
}

bool Held(KeyCode k) { return State().keyHeld[static_cast<size_t>(k)]; }

// Keyboard axes ease toward the keys like a thumb on a stick: 3 units a second either
// way, and straight back through 0 when the direction is reversed.
float Ease(float v, float raw, float dt) {
    constexpr float kRate = 3.0f;
    if (raw != 0 && v != 0 && (raw > 0) != (v > 0)) v = 0;
    return MoveTowards(v, raw, kRate * dt);
}

} // namespace

InputSystem::InputSystem(bool openDevices) : openDevices_(openDevices) {
    State() = InputState{};
    if (openDevices_) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0) {
            Log::Warning("input: game controllers and the accelerometer are not available (", SDL_GetError(), ")");
            openDevices_ = false;
        } else {
            OpenSensors();
        }
    }
    // The UI takes its pointers from the touches, the mouse included.
    EventSystem::pointerSource = [] {
        std::vector<PointerSample> out;
        for (const Touch& t : Input::touches()) out.push_back({t.fingerId, t.position, Live(t)});
        return out;
    };
}

InputSystem::~InputSystem() {
    CloseDevices();
    EventSystem::pointerSource = nullptr;
    State() = InputState{};
}

void InputSystem::OpenSensors() {
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        if (SDL_Sensor* s = SDL_SensorOpen(i)) {
            sensors_.push_back(s);
            Log::Info("input: accelerometer '", SDL_SensorGetName(s) ? SDL_SensorGetName(s) : "", "' opened");
        }
    }
}

void InputSystem::CloseDevices() {
    for (auto& p : State().pads)
        if (p.handle) SDL_GameControllerClose(static_cast<SDL_GameController*>(p.handle));
    for (auto& e : queue_)
        if (e.kind == Kind::PadAdded && e.handle) SDL_GameControllerClose(static_cast<SDL_GameController*>(e.handle));
    for (void* s : sensors_) SDL_SensorClose(static_cast<SDL_Sensor*>(s));
    sensors_.clear();
    if (openDevices_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
        // The window may have gone first and left SDL running for us.
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
    openDevices_ = false;
}

// ---- event intake

Vector2 InputSystem::WindowToScreen(uint32_t windowId, float x, float y) const {
    Vector2 screen = Canvas::ScreenSize();
    int ww = 0, wh = 0;
    // Events name their window; synthetic ones (tests) name none and are taken to be in
    // screen pixels already.
    if (windowId)
        if (SDL_Window* w = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(w, &ww, &wh);
    if (ww <= 0 || wh <= 0) {
        ww = static_cast<int>(screen.x);
        wh = static_cast<int>(screen.y);
    }
    if (ww <= 0 || wh <= 0) return {x, y};
    // Window rows count down from the top; screen rows count up from the bottom.
    return {x * screen.x / static_cast<float>(ww), (static_cast<float>(wh) - 1 - y) * screen.y / static_cast<float>(wh)};
}

void InputSystem::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: return HandleKeyEvent(e);
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL: return HandleMouseEvent(e);
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: return HandleFingerEvent(e);
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION: return HandleControllerEvent(e);
    case SDL_SENSORUPDATE: return HandleSensorEvent(e);
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) InjectFocusLost();
        return;
    default:
        return;
    }
}

void InputSystem::HandleKeyEvent(const SDL_Event& e) {
    if (e.key.repeat) return;
    KeyCode k = FromSdl(e.key.keysym.sym);
    if (k == KeyCode::None) return;
    Event ev;
    ev.kind = Kind::Key;
    ev.code = static_cast<int>(k);
    ev.down = e.type == SDL_KEYDOWN;
    Enqueue(std::move(ev));
}

void InputSystem::HandleMouseEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEMOTION: {
        Event ev;
        ev.kind = Kind::MouseMove;
        ev.position = WindowToScreen(e.motion.windowID, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        ev.fromTouchScreen = e.motion.which == SDL_TOUCH_MOUSEID;
        Enqueue(std::move(ev));
        return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int b = MouseButtonFromSdl(e.button.button);
        if (b < 0) return;
        Event ev;
        ev.kind = Kind::MouseButton;
        ev.code = b;
        ev.down = e.type == SDL_MOUSEBUTTONDOWN;
        ev.position = WindowToScreen(e.button.windowID, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        ev.hasPosition = true;
        // SDL also reports a touch screen's fingers as a mouse; the fingers already are
        // touches, so such a "mouse" moves the mouse but makes no touch of its own.
        ev.fromTouchScreen = e.button.which == SDL_TOUCH_MOUSEID;
        Enqueue(std::move(ev));
        return;
    }
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
        float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        Event ev;
        ev.kind = Kind::MouseWheel;
        ev.position = {e.wheel.preciseX * sign, e.wheel.preciseY * sign};
        Enqueue(std::move(ev));
        return;
    }
    }
}

void InputSystem::HandleFingerEvent(const SDL_Event& e) {
    // A mouse that SDL reports as a finger too; the mouse makes its own touch.
    if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
    Vector2 screen = Canvas::ScreenSize();
    Event ev;
    ev.kind = Kind::Touch;
    ev.phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began : e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved;
    ev.position = {e.tfinger.x * screen.x, (1 - e.tfinger.y) * screen.y};
    // Finger ids are per touch device; mixed so two devices do not collide.
    uint64_t key = static_cast<uint64_t>(e.tfinger.fingerId) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(e.tfinger.touchId);
    ev.id = static_cast<int64_t>(key >> 1); // non-negative
    Enqueue(std::move(ev));
    State().touchSeen = true;
}

void InputSystem::HandleControllerEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
        if (!openDevices_) return;
        SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
        if (!c) {
            Log::Warning("input: a game controller could not be opened (", SDL_GetError(), ")");
            return;
        }
        Event ev;
        ev.kind = Kind::PadAdded;
        ev.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        ev.name = SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "Game controller";
        ev.handle = c;
        Enqueue(std::move(ev));
        return;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        Event ev;
        ev.kind = Kind::PadRemoved;
        ev.id = e.cdevice.which;
        Enqueue(std::move(ev));
        return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        if (e.cbutton.button >= input_detail::kPadButtons) return;
        Event ev;
        ev.kind = Kind::PadButton;
        ev.id = e.cbutton.which;
        ev.code = e.cbutton.button;
        ev.down = e.type == SDL_CONTROLLERBUTTONDOWN;
        Enqueue(std::move(ev));
        return;
    }
    case SDL_CONTROLLERAXISMOTION: {
        if (e.caxis.axis >= input_detail::kPadAxes) return;
        Event ev;
        ev.kind = Kind::PadAxis;
        ev.id = e.caxis.which;
        ev.code = e.caxis.axis;
        float v = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
        // Sticks report y down; ours is up, like the screen.
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY || e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY) v = -v;
        ev.value = v;
        Enqueue(std::move(ev));
        return;
    }
    }
}

void InputSystem::HandleSensorEvent(const SDL_Event& e) {
    for (void* s : sensors_) {
        if (SDL_SensorGetInstanceID(static_cast<SDL_Sensor*>(s)) != e.sensor.which) continue;
        Event ev;
        ev.kind = Kind::Sensor;
        ev.vector = DeviceToScreenAcceleration(e.sensor.data, SDL_GetDisplayOrientation(0));
        Enqueue(std::move(ev));
    }
}

Vector3 InputSystem::DeviceToScreenAcceleration(const float v[3], int orientation) {
    // SDL reports the push that holds the device up (+g away from the ground) along the
    // axes of its natural orientation; we report gravity in screen axes.
    Vector3 d = -Vector3(v[0], v[1], v[2]) / static_cast<float>(SDL_STANDARD_GRAVITY);
    switch (orientation) {
    case SDL_ORIENTATION_LANDSCAPE: return {-d.y, d.x, d.z};        // turned with its right side up
    case SDL_ORIENTATION_LANDSCAPE_FLIPPED: return {d.y, -d.x, d.z}; // left side up
    case SDL_ORIENTATION_PORTRAIT_FLIPPED: return {-d.x, -d.y, d.z};
    default: return d;
    }
}

bool InputSystem::InjectKey(std::string_view name, bool down) {
    auto k = KeyCodeFromName(name);
    if (!k) return false;
    InjectKey(*k, down);
    return true;
}

void InputSystem::InjectKey(KeyCode key, bool down) {
    if (key == KeyCode::None || key == KeyCode::Count) return;
    Event ev;
    ev.kind = Kind::Key;
    ev.code = static_cast<int>(key);
    ev.down = down;
    Enqueue(std::move(ev));
}

void InputSystem::InjectMouseMove(Vector2 screen, bool warp) {
    Event ev;
    ev.kind = Kind::MouseMove;
    ev.position = screen;
    ev.warp = warp;
    Enqueue(std::move(ev));
}

void InputSystem::InjectMouseButton(int button, bool down) {
    if (button < 0 || button >= input_detail::kMouseButtons) return;
    Event ev;
    ev.kind = Kind::MouseButton;
    ev.code = button;
    ev.down = down;
    Enqueue(std::move(ev));
}

void InputSystem::InjectMouseWheel(float notches) {
    Event ev;
    ev.kind = Kind::MouseWheel;
    ev.position = {0, notches};
    Enqueue(std::move(ev));
}

void InputSystem::InjectTouch(int64_t finger, TouchPhase phase, Vector2 screen) {
    if (phase == TouchPhase::Stationary) return;
    Event ev;
    ev.kind = Kind::Touch;
    // Injected fingers never meet the mouse's own touches.
    ev.id = finger < 0 ? finger - 16 : finger;
    ev.phase = phase;
    ev.position = screen;
    Enqueue(std::move(ev));
}

bool InputSystem::InjectControllerButton(int pad, std::string_view button, bool down) {
    int b = input_detail::PadButtonIndex(button);
    if (b < 0 || pad < 0) return false;
    Event ev;
    ev.kind = Kind::PadButton;
    ev.id = -1 - pad; // by slot
    ev.code = b;
    ev.down = down;
    Enqueue(std::move(ev));
    return true;
}

bool InputSystem::InjectControllerAxis(int pad, std::string_view axis, float value) {
    int a = input_detail::PadAxisIndex(axis);
    if (a < 0 || pad < 0 || !std::isfinite(value)) return false;
    Event ev;
    ev.kind = Kind::PadAxis;
    ev.id = -1 - pad;
    ev.code = a;
    ev.value = std::clamp(value, a >= 4 ? 0.0f : -1.0f, 1.0f);
    Enqueue(std::move(ev));
    return true;
}

void InputSystem::InjectAcceleration(Vector3 g) {
    Event ev;
    ev.kind = Kind::Sensor;
    ev.vector = g;
    Enqueue(std::move(ev));
}

void InputSystem::InjectFocusLost() {
    Event ev;
    ev.kind = Kind::FocusLost;
    Enqueue(std::move(ev));
}

// ---- the frame

void InputSystem::BeginFrame() {
    InputState& s = State();
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    s.mouseDown.fill(false);
    s.mouseUp.fill(false);
    s.scroll = Vector2(0);
    for (auto& p : s.pads) {
        p.down.fill(false);
        p.up.fill(false);
    }
    // Touches that ended last frame are gone; the rest start the frame unchanged.
    for (size_t i = s.touches.size(); i-- > 0;) {
        if (!Live(s.touches[i])) {
            s.touches.erase(s.touches.begin() + static_cast<long>(i));
            records_.erase(records_.begin() + static_cast<long>(i));
        }
    }
    for (size_t i = 0; i < s.touches.size(); ++i) {
        records_[i].previous = s.touches[i].position;
        s.touches[i].phase = TouchPhase::Stationary;
    }

    // Apply the queue up to the first event that would undo something that happened
    // in this frame; that one and the rest wait for the next frame.
    while (!queue_.empty()) {
        if (!Apply(queue_.front())) break;
        queue_.pop_front();
    }
    FinishFrame();
}

void InputSystem::FinishFrame() {
    InputState& s = State();
    const double now = Time::unscaledTime();
    const float dt = Time::unscaledDeltaTime();
    for (size_t i = 0; i < s.touches.size(); ++i) {
        Touch& t = s.touches[i];
        TouchRecord& r = records_[i];
        if (t.phase == TouchPhase::Began) {
            t.deltaPosition = Vector2(0);
        } else {
            t.deltaPosition = t.position - r.previous;
            if (t.phase == TouchPhase::Stationary && t.deltaPosition != Vector2(0)) t.phase = TouchPhase::Moved;
        }
        if (t.phase != TouchPhase::Stationary) {
            t.deltaTime = static_cast<float>(now - r.lastChange);
            r.lastChange = now;
        }
    }

    s.mouseDelta = s.mousePosition - lastMouse_;
    lastMouse_ = s.mousePosition;

    auto key = [](KeyCode a, KeyCode b) { return Held(a) || Held(b) ? 1.0f : 0.0f; };
    s.horizontalRaw = key(KeyCode::D, KeyCode::RightArrow) - key(KeyCode::A, KeyCode::LeftArrow);
    s.verticalRaw = key(KeyCode::W, KeyCode::UpArrow) - key(KeyCode::S, KeyCode::DownArrow);
    s.horizontal = Ease(s.horizontal, s.horizontalRaw, dt);
    s.vertical = Ease(s.vertical, s.verticalRaw, dt);

    // Tilt keys lean the device the way a hand would, over a fraction of a second.
    Vector2 target{key(KeyCode::RightBracket, KeyCode::Keypad6) - key(KeyCode::LeftBracket, KeyCode::Keypad4),
                   key(KeyCode::Keypad8, KeyCode::Keypad8) - key(KeyCode::Keypad2, KeyCode::Keypad2)};
    target *= tiltAmount;
    tilt_.x = MoveTowards(tilt_.x, target.x, tiltSpeed * dt);
    tilt_.y = MoveTowards(tilt_.y, target.y, tiltSpeed * dt);
    if (sensorReading_) {
        s.acceleration = sensor_ + Vector3(tilt_, 0);
    } else {
        float x = std::clamp(tilt_.x, -1.0f, 1.0f), y = std::clamp(tilt_.y, -1.0f, 1.0f);
        s.acceleration = {x, y, -std::sqrt(std::max(0.0f, 1 - x * x - y * y))};
    }
}

bool InputSystem::Apply(const Event& e) {
    InputState& s = State();
    switch (e.kind) {
    case Kind::Key: return ApplyKey(e.code, e.down);
    case Kind::MouseMove:
        if (!e.fromTouchScreen) {
            if (!ApplyMouseMove(e.position)) return false;
            if (e.warp) lastMouse_ = e.position;
            return true;
        }
        s.mousePosition = e.position; // a finger's stand-in: no touch of its own
        if (!s.mouseSeen) lastMouse_ = e.position;
        s.mouseSeen = true;
        return true;
    case Kind::MouseButton: {
        const int b = e.code;
        if (e.down ? s.mouseUp[b] : s.mouseDown[b]) return false;
        if (e.down == s.mouseHeld[b]) return true;
        const bool makesTouch = b == 0 && !e.fromTouchScreen;
        if (makesTouch && !e.down) {
            int m = TouchIndex(kMouseTouch), p = TouchIndex(kPinchTouch);
            if ((m >= 0 && s.touches[m].phase == TouchPhase::Began) || (p >= 0 && s.touches[p].phase == TouchPhase::Began))
                return false;
        }
        if (e.hasPosition) {
            // The button lands where SDL says it was pressed, which a motion event may
            // not have reported yet.
            if (!s.mouseSeen) lastMouse_ = e.position;
            s.mousePosition = e.position;
            s.mouseSeen = true;
        }
        s.mouseHeld[b] = e.down;
        (e.down ? s.mouseDown : s.mouseUp)[b] = true;
        if (makesTouch) {
            ApplyTouch(kMouseTouch, e.down ? TouchPhase::Began : TouchPhase::Ended, s.mousePosition, true);
            UpdatePinch();
        }
        return true;
    }
    case Kind::MouseWheel: s.scroll += e.position; return true;
    case Kind::Touch: return ApplyTouch(e.id, e.phase, e.position, false);
    case Kind::PadAdded:
        if (PadSlot(e.id) >= 0) {
            if (e.handle) SDL_GameControllerClose(static_cast<SDL_GameController*>(e.handle));
            return true;
        }
        s.pads.push_back({});
        s.pads.back().instance = e.id;
        s.pads.back().name = e.name;
        s.pads.back().handle = e.handle;
        Log::Info("input: game controller '", e.name, "' connected");
        return true;
    case Kind::PadRemoved: {
        int slot = PadSlot(e.id);
        if (slot < 0) return true;
        auto& pad = s.pads[static_cast<size_t>(slot)];
        Log::Info("input: game controller '", pad.name, "' disconnected");
        if (pad.handle) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad.handle));
        s.pads.erase(s.pads.begin() + slot);
        return true;
    }
    case Kind::PadButton: return ApplyPadButton(e.id, e.code, e.down);
    case Kind::PadAxis: {
        int slot = e.id < 0 ? InjectedPad(static_cast<int>(-1 - e.id)) : PadSlot(e.id);
        if (slot >= 0) s.pads[static_cast<size_t>(slot)].axes[static_cast<size_t>(e.code)] = e.value;
        return true;
    }
    case Kind::Sensor:
        sensor_ = e.vector;
        sensorReading_ = true;
        return true;
    case Kind::FocusLost: return ApplyFocusLost();
    }
    return true;
}

bool InputSystem::CtrlHeld() const { return Held(KeyCode::LeftControl) || Held(KeyCode::RightControl); }

bool InputSystem::ApplyKey(int code, bool down) {
    InputState& s = State();
    if (code <= 0 || code >= kKeyCodeCount) return true;
    if (down ? s.keyUp[code] : s.keyDown[code]) return false;
    if (s.keyHeld[code] == down) return true;
    const bool ctrl = code == static_cast<int>(KeyCode::LeftControl) || code == static_cast<int>(KeyCode::RightControl);
    if (ctrl && !down) {
        int p = TouchIndex(kPinchTouch);
        if (p >= 0 && s.touches[p].phase == TouchPhase::Began) return false;
    }
    s.keyHeld[code] = down;
    (down ? s.keyDown : s.keyUp)[code] = true;
    if (ctrl) UpdatePinch();
    return true;
}

bool InputSystem::ApplyMouseMove(Vector2 p) {
    InputState& s = State();
    int m = TouchIndex(kMouseTouch), q = TouchIndex(kPinchTouch);
    // A touch shows where it began for one frame before it moves.
    if ((m >= 0 && s.touches[m].phase == TouchPhase::Began) || (q >= 0 && s.touches[q].phase == TouchPhase::Began))
        return false;
    if (!s.mouseSeen) lastMouse_ = p;
    s.mouseSeen = true;
    s.mousePosition = p;
    if (m >= 0) ApplyTouch(kMouseTouch, TouchPhase::Moved, p, true);
    if (q >= 0) ApplyTouch(kPinchTouch, TouchPhase::Moved, PinchMirror(p), true);
    return true;
}

Vector2 InputSystem::PinchMirror(Vector2 p) const { return Canvas::ScreenSize() - p; }

bool InputSystem::UpdatePinch() {
    InputState& s = State();
    const bool wanted = TouchIndex(kMouseTouch) >= 0 && CtrlHeld();
    const int p = TouchIndex(kPinchTouch);
    if (wanted && p < 0) return ApplyTouch(kPinchTouch, TouchPhase::Began, PinchMirror(s.mousePosition), true);
    if (!wanted && p >= 0) return ApplyTouch(kPinchTouch, TouchPhase::Ended, s.touches[p].position, true);
    return true;
}

int InputSystem::TouchIndex(int64_t key) const {
    const auto& t = State().touches;
    for (size_t i = 0; i < t.size(); ++i)
        if (records_[i].key == key && Live(t[i])) return static_cast<int>(i);
    return -1;
}

bool InputSystem::ApplyTouch(int64_t key, TouchPhase phase, Vector2 p, bool fromMouse) {
    InputState& s = State();
    const int i = TouchIndex(key);
    if (phase == TouchPhase::Began) {
        if (i >= 0) return true; // already down
        if (!Input::multiTouchEnabled && std::any_of(s.touches.begin(), s.touches.end(), Live)) return true;
        int id = 0;
        while (std::any_of(s.touches.begin(), s.touches.end(), [&](const Touch& t) { return t.fingerId == id; })) ++id;
        Touch t;
        t.fingerId = id;
        t.position = p;
        t.phase = TouchPhase::Began;
        TouchRecord r;
        r.key = key;
        r.fromMouse = fromMouse;
        r.previous = p;
        r.lastChange = Time::unscaledTime();
        s.touches.push_back(t);
        records_.push_back(r);
        if (!fromMouse) s.touchSeen = true;
        return true;
    }
    if (i < 0) return true; // a finger we never saw go down (or one ignored)
    Touch& t = s.touches[static_cast<size_t>(i)];
    if (t.phase == TouchPhase::Began) return false;
    t.position = p;
    if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) t.phase = phase;
    return true;
}

int InputSystem::PadSlot(int64_t instance) const {
    const auto& pads = State().pads;
    for (size_t i = 0; i < pads.size(); ++i)
        if (pads[i].instance == instance) return static_cast<int>(i);
    return -1;
}

int InputSystem::InjectedPad(int slot) {
    auto& pads = State().pads;
    while (static_cast<int>(pads.size()) <= slot) {
        pads.push_back({});
        pads.back().instance = -1000 - static_cast<int64_t>(pads.size());
        pads.back().name = "Test controller " + std::to_string(pads.size() - 1);
    }
    return slot;
}

bool InputSystem::ApplyPadButton(int64_t instance, int button, bool down) {
    int slot = instance < 0 ? InjectedPad(static_cast<int>(-1 - instance)) : PadSlot(instance);
    if (slot < 0) return true;
    auto& p = State().pads[static_cast<size_t>(slot)];
    const size_t b = static_cast<size_t>(button);
    if (down ? p.up[b] : p.down[b]) return false;
    if (p.held[b] == down) return true;
    p.held[b] = down;
    (down ? p.down : p.up)[b] = true;
    return true;
}

bool InputSystem::ApplyFocusLost() {
    InputState& s = State();
    auto anyOf = [](const auto& a) { return std::any_of(a.begin(), a.end(), [](bool b) { return b; }); };
    // Something that went down in this frame is let go in the next one.
    if (anyOf(s.keyDown) || anyOf(s.mouseDown)) return false;
    for (auto& p : s.pads)
        if (anyOf(p.down)) return false;
    for (auto& t : s.touches)
        if (t.phase == TouchPhase::Began) return false;
    for (int k = 0; k < kKeyCodeCount; ++k)
        if (s.keyHeld[k]) {
            s.keyHeld[k] = false;
            s.keyUp[k] = true;
        }
    for (int b = 0; b < input_detail::kMouseButtons; ++b)
        if (s.mouseHeld[b]) {
            s.mouseHeld[b] = false;
            s.mouseUp[b] = true;
        }
    for (auto& p : s.pads)
        for (size_t b = 0; b < p.held.size(); ++b)
            if (p.held[b]) {
                p.held[b] = false;
                p.up[b] = true;
            }
    for (size_t i = 0; i < s.touches.size(); ++i)
        if (Live(s.touches[i])) s.touches[i].phase = records_[i].fromMouse ? TouchPhase::Ended : TouchPhase::Canceled;
    return true;
}

} // namespace platform
