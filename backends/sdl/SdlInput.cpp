/*
 * Turns SDL events into InputEvents and posts them to the InputSystem. HandleEvent sorts them by
 * type to one handler per device family, and each handler drops what has no counterpart before
 * filling in an event. Positions end up in screen pixels counted from the bottom-left, whichever
 * device they came from. Keys, mouse and touch work without any setup; controllers and
 * accelerometers need openDevices_, and their open handles live in pads_ and sensors_ until
 * CloseDevices.
 */
#include "sdl/SdlInput.h"

#include <SDL.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/input/InputEvent.h"
#include "platform/input/InputState.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Canvas.h"

namespace platform {

namespace {

// Goes by the character the layout gives a key, not by its place on the keyboard. The three ranges
// rely on both enums being contiguous there: SDLK_c is SDLK_a + 2, so it becomes KeyCode::A + 2.
KeyCode FromSdl(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    // The keypad digits are listed singly because SDL places keypad 0 after keypad 9, so an offset
    // from 0 would not work.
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
    // Keys without a counterpart, such as F13, become None, which HandleKeyEvent discards.
    default: return KeyCode::None;
    }
}

// SDL counts left, middle, right; here the right button is 1 and the middle one 2, so the numbers
// cannot simply be shifted. -1 marks a button to ignore.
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

} // namespace

// With openDevices false no SDL subsystem is started here, yet events passed to HandleEvent are
// still translated.
SdlInput::SdlInput(InputSystem& input, bool openDevices) : input_(input), openDevices_(openDevices) {
    if (!openDevices_) return;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0) {
        Log::Warning("input: game controllers and the accelerometer are not available (", SDL_GetError(), ")");
        // Cleared so that CloseDevices does not shut down subsystems that never started.
        openDevices_ = false;
        return;
    }
    OpenSensors();
}

SdlInput::~SdlInput() { CloseDevices(); }

// An accelerometer has to be open before SDL sends its updates. `i` is a position in the device
// list; events name a sensor by its instance id instead, which HandleSensorEvent compares.
void SdlInput::OpenSensors() {
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        if (SDL_Sensor* s = SDL_SensorOpen(i)) {
            sensors_.push_back(s);
            Log::Info("input: accelerometer '", SDL_SensorGetName(s) ? SDL_SensorGetName(s) : "", "' opened");
        }
    }
}

// Handles are closed before the subsystems that own them. A second call finds both containers
// empty and the flag cleared, and does nothing.
void SdlInput::CloseDevices() {
    for (auto& [instance, pad] : pads_) SDL_GameControllerClose(pad);
    pads_.clear();
    for (SDL_Sensor* s : sensors_) SDL_SensorClose(s);
    sensors_.clear();
    if (openDevices_) {
        // SDL counts subsystem starts, so this gives back just the one made in the constructor.
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
        // The window may have gone first and left SDL running for us.
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
    openDevices_ = false;
}

// Scales by the ratio of screen to window size, which covers both display density and render
// scale. With an 800x600 window and a 400x300 screen, (200, 0) becomes (100, 299.5) and row 599
// becomes 0.
Vector2 SdlInput::WindowToScreen(uint32_t windowId, float x, float y) const {
    Vector2 screen = Canvas::ScreenSize();
    int ww = 0, wh = 0;
    // Events name their window; synthetic ones (tests) name none and are taken to be in
    // screen pixels already.
    if (windowId)
        if (SDL_Window* w = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(w, &ww, &wh);
    // Also reached when the named window no longer exists. Using the screen size makes the scale
    // 1, so just the vertical flip remains.
    if (ww <= 0 || wh <= 0) {
        ww = static_cast<int>(screen.x);
        wh = static_cast<int>(screen.y);
    }
    // Neither size is known: the position passes through unchanged, and the division by zero below
    // is avoided.
    if (ww <= 0 || wh <= 0) return {x, y};
    // Window rows count down from the top; screen rows count up from the bottom.
    return {x * screen.x / static_cast<float>(ww), (static_cast<float>(wh) - 1 - y) * screen.y / static_cast<float>(wh)};
}

void SdlInput::HandleEvent(const SDL_Event& e) {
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
        // After focus moves away, releases of held keys may go to another window, so the input
        // system is told here.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input_.InjectFocusLost();
        return;
    default: return;
    }
}

void SdlInput::HandleKeyEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // SDL repeats key-down while a key is held; dropping the repeats leaves one press and one
        // release.
        if (e.key.repeat) return;
        KeyCode k = FromSdl(e.key.keysym.sym);
        if (k == KeyCode::None) return;
        InputEvent ev;
        ev.kind = InputEvent::Kind::Key;
        ev.code = static_cast<int>(k);
        ev.down = e.type == SDL_KEYDOWN;
        input_.Post(std::move(ev));
        return;
    }
    default:
        return;
    }
}

void SdlInput::HandleMouseEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEMOTION: {
        InputEvent ev;
        ev.kind = InputEvent::Kind::MouseMove;
        ev.position = WindowToScreen(e.motion.windowID, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        // Marks motion that SDL made up from a finger, as for the buttons below.
        ev.fromTouchScreen = e.motion.which == SDL_TOUCH_MOUSEID;
        input_.Post(std::move(ev));
        return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int b = MouseButtonFromSdl(e.button.button);
        // Unmapped buttons stop here, so no event carries a negative code.
        if (b < 0) return;
        InputEvent ev;
        ev.kind = InputEvent::Kind::MouseButton;
        ev.code = b;
        ev.down = e.type == SDL_MOUSEBUTTONDOWN;
        ev.position = WindowToScreen(e.button.windowID, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        ev.hasPosition = true;
        // SDL also reports a touch screen's fingers as a mouse; the fingers already are
        // touches, so such a "mouse" moves the mouse but makes no touch of its own.
        ev.fromTouchScreen = e.button.which == SDL_TOUCH_MOUSEID;
        input_.Post(std::move(ev));
        return;
    }
    case SDL_MOUSEWHEEL: {
        // Scrolling derived from touch is dropped entirely, unlike motion and buttons, which are
        // passed on with a mark.
        if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
        // With a flipped ("natural") wheel SDL reports the opposite sign; this undoes it, so a
        // reported -1 becomes 1.
        float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        InputEvent ev;
        ev.kind = InputEvent::Kind::MouseWheel;
        // For a wheel event `position` carries the scroll amounts, not a place, so it is not
        // converted to screen pixels.
        ev.position = {e.wheel.preciseX * sign, e.wheel.preciseY * sign};
        input_.Post(std::move(ev));
        return;
    }
    default:
        return;
    }
}

void SdlInput::HandleFingerEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // A mouse that SDL reports as a finger too; the mouse makes its own touch.
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
        Vector2 screen = Canvas::ScreenSize();
        InputEvent ev;
        ev.kind = InputEvent::Kind::Touch;
        ev.phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began : e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved;
        // SDL gives finger positions as fractions of the window from the top-left: y = 0.25 on a
        // screen 800 high becomes 600.
        ev.position = {e.tfinger.x * screen.x, (1 - e.tfinger.y) * screen.y};
        // Finger ids are per touch device; mixed so two devices do not collide.
        uint64_t key = static_cast<uint64_t>(e.tfinger.fingerId) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(e.tfinger.touchId);
        // The shift clears the sign bit. The id depends on finger and device alone, so a finger's
        // down, moves and up share it.
        ev.id = static_cast<int64_t>(key >> 1); // non-negative
        ev.fromTouchScreen = true;
        input_.Post(std::move(ev));
        return;
    }
    default:
        return;
    }
}

void SdlInput::HandleControllerEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
        if (!openDevices_) return;
        // In the added event `which` is a device index; in the other controller events it is the
        // instance id, so that id is looked up next and used as the key.
        SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
        if (!c) {
            Log::Warning("input: a game controller could not be opened (", SDL_GetError(), ")");
            return;
        }
        const int64_t instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        // SDL counts opens of one controller, so closing the duplicate gives back the extra open
        // and leaves the stored handle valid. No second PadAdded is posted.
        if (!pads_.emplace(instance, c).second) {
            SDL_GameControllerClose(c); // SDL reported it twice; it is open already
            return;
        }
        InputEvent ev;
        ev.kind = InputEvent::Kind::PadAdded;
        ev.id = instance;
        // SDL may have no name for a controller, and a std::string must not be built from null.
        ev.name = SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "Game controller";
        input_.Post(std::move(ev));
        return;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        // The pad may never have been opened here; PadRemoved is posted either way, under the id
        // that PadAdded used.
        if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
            SDL_GameControllerClose(it->second);
            pads_.erase(it);
        }
        InputEvent ev;
        ev.kind = InputEvent::Kind::PadRemoved;
        ev.id = e.cdevice.which;
        input_.Post(std::move(ev));
        return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        // Buttons beyond the count the input state knows are dropped, which keeps `code` below
        // kPadButtons; axes get the same check against kPadAxes.
        if (e.cbutton.button >= input_detail::kPadButtons) return;
        InputEvent ev;
        ev.kind = InputEvent::Kind::PadButton;
        ev.id = e.cbutton.which;
        ev.code = e.cbutton.button;
        ev.down = e.type == SDL_CONTROLLERBUTTONDOWN;
        input_.Post(std::move(ev));
        return;
    }
    case SDL_CONTROLLERAXISMOTION: {
        if (e.caxis.axis >= input_detail::kPadAxes) return;
        InputEvent ev;
        ev.kind = InputEvent::Kind::PadAxis;
        ev.id = e.caxis.which;
        ev.code = e.caxis.axis;
        // The raw range is -32768..32767, so the lowest value would come out just under -1 without
        // the clamp; 16384 gives about 0.5. Triggers report from 0 up and stay within 0..1.
        float v = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
        // Sticks report y down; ours is up, like the screen.
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY || e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY) v = -v;
        ev.value = v;
        input_.Post(std::move(ev));
        return;
    }
    default:
        return;
    }
}

void SdlInput::HandleSensorEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_SENSORUPDATE: {
        for (SDL_Sensor* s : sensors_) {
            // Updates from a sensor that was not opened here match nothing and post no event.
            if (SDL_SensorGetInstanceID(s) != e.sensor.which) continue;
            InputEvent ev;
            ev.kind = InputEvent::Kind::Sensor;
            // The orientation is read at each update, so turning the device takes effect with the
            // next reading; it is that of the first display.
            ev.vector = DeviceToScreenAcceleration(e.sensor.data, SDL_GetDisplayOrientation(0));
            input_.Post(std::move(ev));
        }
        return;
    }
    default:
        return;
    }
}

Vector3 SdlInput::DeviceToScreenAcceleration(const float v[3], int orientation) {
    // SDL reports the push that holds the device up (+g away from the ground) along the
    // axes of its natural orientation; we report gravity in screen axes.
    Vector3 d = -Vector3(v[0], v[1], v[2]) / static_cast<float>(SDL_STANDARD_GRAVITY);
    // Each case turns the device's axes into the screen's, so gravity points down the screen in
    // any of them. Upright, a reading of (0, 9.8, 0) gives d = (0, -1, 0) and is returned as it
    // is. With the right side up, (9.8, 0, 0) gives d = (-1, 0, 0), which the landscape case turns
    // into (0, -1, 0). An unknown orientation is treated as upright portrait.
    switch (orientation) {
    case SDL_ORIENTATION_LANDSCAPE: return {-d.y, d.x, d.z};        // turned with its right side up
    case SDL_ORIENTATION_LANDSCAPE_FLIPPED: return {d.y, -d.x, d.z}; // left side up
    case SDL_ORIENTATION_PORTRAIT_FLIPPED: return {-d.x, -d.y, d.z};
    default: return d;
    }
}

} // namespace platform
