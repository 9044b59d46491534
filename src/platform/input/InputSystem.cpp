/*
 * Gathers input events in a queue and, once a frame, folds them into the shared InputState that
 * the Input facade reads. The Post and Inject calls append events from the window system or a
 * test. BeginFrame clears last frame's edges, applies events from the front of the queue until one
 * has to wait, and lets FinishFrame work out deltas, eased axes and tilt from the result. The left
 * mouse button also makes a touch, and Ctrl adds a second one for pinching. The touch list and
 * records_ run in parallel by index, so they must grow and shrink together.
 */
#include "platform/input/InputSystem.h"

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
// The second finger of a pinch made with the mouse. It lives while the left button's touch is live
// and a Ctrl key is held.
constexpr int64_t kPinchTouch = -2;

// An ended or cancelled touch stays in the list until the next BeginFrame so that its last phase
// can be seen. This tells it apart from a touch that can still change.
bool Live(const Touch& t) { return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled; }

bool Held(KeyCode k) { return State().keyHeld[static_cast<size_t>(k)]; }

// Keyboard axes ease toward the keys like a thumb on a stick: 3 units a second either
// way, and straight back through 0 when the direction is reversed.
float Ease(float v, float raw, float dt) {
    constexpr float kRate = 3.0f;
    // With v 0.5, raw -1 and dt 0.02, v drops to 0 here and then steps to -0.06. With raw 0 it
    // would glide from 0.5 to 0.44 instead.
    if (raw != 0 && v != 0 && (raw > 0) != (v > 0)) v = 0;
    return MoveTowards(v, raw, kRate * dt);
}

} // namespace

InputSystem::InputSystem() {
    // The state is one shared object, not a member, so whatever an earlier system left in it has
    // to be wiped.
    State() = InputState{};
    // The UI takes its pointers from the touches, the mouse included.
    EventSystem::pointerSource = [] {
        std::vector<PointerSample> out;
        // A touch that has just ended is still passed on, with false as its last value, so the UI
        // sees a release instead of a pointer that vanishes.
        for (const Touch& t : Input::touches()) out.push_back({t.fingerId, t.position, Live(t)});
        return out;
    };
}

InputSystem::~InputSystem() {
    EventSystem::pointerSource = nullptr;
    State() = InputState{};
}

void InputSystem::Post(InputEvent e) {
    // A real finger tells the game the device has a touch screen at once.
    if (e.kind == InputEvent::InputEvent::Kind::Touch && e.fromTouchScreen) State().touchSeen = true;
    Enqueue(std::move(e));
}

bool InputSystem::InjectKey(std::string_view name, bool down) {
    auto k = KeyCodeFromName(name);
    if (!k) return false;
    InjectKey(*k, down);
    return true;
}

void InputSystem::InjectKey(KeyCode key, bool down) {
    // Neither value is a key, and Count would index one past the end of the key arrays.
    if (key == KeyCode::None || key == KeyCode::Count) return;
    InputEvent ev;
    ev.kind = InputEvent::Kind::Key;
    ev.code = static_cast<int>(key);
    ev.down = down;
    Enqueue(std::move(ev));
}

void InputSystem::InjectMouseMove(Vector2 screen, bool warp) {
    InputEvent ev;
    ev.kind = InputEvent::Kind::MouseMove;
    ev.position = screen;
    ev.warp = warp;
    Enqueue(std::move(ev));
}

void InputSystem::InjectMouseButton(int button, bool down) {
    // Apply indexes the button arrays with this code directly, so the range is settled before the
    // event is queued.
    if (button < 0 || button >= input_detail::kMouseButtons) return;
    InputEvent ev;
    ev.kind = InputEvent::Kind::MouseButton;
    ev.code = button;
    ev.down = down;
    Enqueue(std::move(ev));
}

void InputSystem::InjectMouseWheel(float notches) {
    InputEvent ev;
    ev.kind = InputEvent::Kind::MouseWheel;
    ev.position = {0, notches};
    Enqueue(std::move(ev));
}

// A negative finger is moved down by 16: -1 becomes -17, which can match neither kMouseTouch (-1)
// nor kPinchTouch (-2).
void InputSystem::InjectTouch(int64_t finger, TouchPhase phase, Vector2 screen) {
    // Stationary is not an event. BeginFrame gives it to each live touch, and it stays when the
    // position does not change.
    if (phase == TouchPhase::Stationary) return;
    InputEvent ev;
    ev.kind = InputEvent::Kind::Touch;
    // Injected fingers never meet the mouse's own touches.
    ev.id = finger < 0 ? finger - 16 : finger;
    ev.phase = phase;
    ev.position = screen;
    Enqueue(std::move(ev));
}

bool InputSystem::InjectControllerButton(int pad, std::string_view button, bool down) {
    int b = input_detail::PadButtonIndex(button);
    if (b < 0 || pad < 0) return false;
    InputEvent ev;
    ev.kind = InputEvent::Kind::PadButton;
    // Slot 2 travels as -3, and the receiving side gets it back as -1 - (-3) = 2. Slot 0 becomes
    // -1, so a slot is always negative and cannot be taken for a non-negative device id.
    ev.id = -1 - pad; // by slot
    ev.code = b;
    ev.down = down;
    Enqueue(std::move(ev));
    return true;
}

bool InputSystem::InjectControllerAxis(int pad, std::string_view axis, float value) {
    int a = input_detail::PadAxisIndex(axis);
    // NaN has to be stopped here because std::clamp would hand it back unchanged.
    if (a < 0 || pad < 0 || !std::isfinite(value)) return false;
    InputEvent ev;
    ev.kind = InputEvent::Kind::PadAxis;
    ev.id = -1 - pad;
    ev.code = a;
    // Axes from index 4 on are triggers and rest at 0: a value of -0.5 becomes 0 there but stays
    // -0.5 on a stick axis.
    ev.value = std::clamp(value, a >= 4 ? 0.0f : -1.0f, 1.0f);
    Enqueue(std::move(ev));
    return true;
}

void InputSystem::InjectAcceleration(Vector3 g) {
    InputEvent ev;
    ev.kind = InputEvent::Kind::Sensor;
    ev.vector = g;
    Enqueue(std::move(ev));
}

void InputSystem::InjectFocusLost() {
    InputEvent ev;
    ev.kind = InputEvent::Kind::FocusLost;
    Enqueue(std::move(ev));
}

// ---- the frame

void InputSystem::BeginFrame() {
    InputState& s = State();
    // Edges last one frame, while the held arrays carry over. They must be cleared before the
    // queue is applied, since the handlers read them to decide whether an event has to wait.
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
        // Walking backwards keeps the indices still to be visited valid after an erase.
        if (!Live(s.touches[i])) {
            s.touches.erase(s.touches.begin() + static_cast<long>(i));
            records_.erase(records_.begin() + static_cast<long>(i));
        }
    }
    for (size_t i = 0; i < s.touches.size(); ++i) {
        // Keeps the position from before this frame's events; FinishFrame subtracts it to get the
        // touch's movement.
        records_[i].previous = s.touches[i].position;
        s.touches[i].phase = TouchPhase::Stationary;
    }

    // Apply the queue up to the first event that would undo something that happened
    // in this frame; that one and the rest wait for the next frame.
    while (!queue_.empty()) {
        // An event is popped only once it has been applied. If down, up, down of one key are
        // queued together, the first frame takes the down, the second the up and the third the
        // last down. Events of other keys behind the waiting one wait too, which keeps the order.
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
            // The phase follows the net movement over the frame, so a finger that goes out and
            // comes back to the same point stays Stationary.
            if (t.phase == TouchPhase::Stationary && t.deltaPosition != Vector2(0)) t.phase = TouchPhase::Moved;
        }
        if (t.phase != TouchPhase::Stationary) {
            // Measured from the last change, not the last frame: a finger that rests for half a
            // second reports about 0.5 with its next move.
            t.deltaTime = static_cast<float>(now - r.lastChange);
            r.lastChange = now;
        }
    }

    // A warp and the first sighting of the mouse set lastMouse_ to the new position, so they add
    // nothing here. After a warp to (100, 50) and a move to (103, 50) the delta is (3, 0).
    s.mouseDelta = s.mousePosition - lastMouse_;
    lastMouse_ = s.mousePosition;

    auto key = [](KeyCode a, KeyCode b) { return Held(a) || Held(b) ? 1.0f : 0.0f; };
    // Opposite keys cancel: D and A held together give 0.
    s.horizontalRaw = key(KeyCode::D, KeyCode::RightArrow) - key(KeyCode::A, KeyCode::LeftArrow);
    s.verticalRaw = key(KeyCode::W, KeyCode::UpArrow) - key(KeyCode::S, KeyCode::DownArrow);
    s.horizontal = Ease(s.horizontal, s.horizontalRaw, dt);
    s.vertical = Ease(s.vertical, s.verticalRaw, dt);

    // Tilt keys lean the device the way a hand would, over a fraction of a second.
    Vector2 target{key(KeyCode::RightBracket, KeyCode::Keypad6) - key(KeyCode::LeftBracket, KeyCode::Keypad4),
                   key(KeyCode::Keypad8, KeyCode::Keypad8) - key(KeyCode::Keypad2, KeyCode::Keypad2)};
    target *= tiltAmount;
    // With the default amount of 0.5 g and speed of 2 g per second, a full lean takes a quarter of
    // a second, and so does the way back after the key is released.
    tilt_.x = MoveTowards(tilt_.x, target.x, tiltSpeed * dt);
    tilt_.y = MoveTowards(tilt_.y, target.y, tiltSpeed * dt);
    if (sensorReading_) {
        // Once a sensor reading has arrived, the tilt keys are added on top of it.
        s.acceleration = sensor_ + Vector3(tilt_, 0);
    } else {
        float x = std::clamp(tilt_.x, -1.0f, 1.0f), y = std::clamp(tilt_.y, -1.0f, 1.0f);
        // Without a sensor the vector is built with length 1: a tilt of 0.5 on x alone gives z =
        // -0.866. When x and y together exceed length 1 the term under the root would be negative,
        // so it is held at 0.
        s.acceleration = {x, y, -std::sqrt(std::max(0.0f, 1 - x * x - y * y))};
    }
}

// True means the event is done with, even if it was ignored; false means it must be tried again
// next frame. A handler therefore has to refuse before it changes anything, because the same event
// will come back.
bool InputSystem::Apply(const InputEvent& e) {
    InputState& s = State();
    switch (e.kind) {
    case InputEvent::Kind::Key: return ApplyKey(e.code, e.down);
    case InputEvent::Kind::MouseMove:
        if (!e.fromTouchScreen) {
            if (!ApplyMouseMove(e.position)) return false;
            if (e.warp) lastMouse_ = e.position;
            return true;
        }
        s.mousePosition = e.position; // a finger's stand-in: no touch of its own
        // Without this the first position would show up as a huge movement from (0, 0).
        if (!s.mouseSeen) lastMouse_ = e.position;
        s.mouseSeen = true;
        return true;
    case InputEvent::Kind::MouseButton: {
        const int b = e.code;
        // A release waits if the button went down in this frame, and a press waits if it went up.
        if (e.down ? s.mouseUp[b] : s.mouseDown[b]) return false;
        // A repeated press or release makes no new edge. This also absorbs the real release that
        // arrives after a lost focus has already let the button go.
        if (e.down == s.mouseHeld[b]) return true;
        const bool makesTouch = b == 0 && !e.fromTouchScreen;
        if (makesTouch && !e.down) {
            // The release would end both mouse-made touches. If Ctrl went down in this frame while
            // the button was already held, mouseDown is clear but the pinch touch has only just
            // begun, so the release still has to wait.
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
            // Must follow the mouse's own touch, since UpdatePinch looks for a live one: a press
            // with Ctrl held starts the partner, and a release ends it.
            UpdatePinch();
        }
        return true;
    }
    case InputEvent::Kind::MouseWheel: s.scroll += e.position; return true;
    case InputEvent::Kind::Touch: return ApplyTouch(e.id, e.phase, e.position, false);
    case InputEvent::Kind::PadAdded:
        // A second entry with the same id would never be found, as PadSlot returns the first
        // match.
        if (PadSlot(e.id) >= 0) return true;
        s.pads.push_back({});
        s.pads.back().instance = e.id;
        s.pads.back().name = e.name;
        Log::Info("input: game controller '", e.name, "' connected");
        return true;
    case InputEvent::Kind::PadRemoved: {
        int slot = PadSlot(e.id);
        if (slot < 0) return true;
        auto& pad = s.pads[static_cast<size_t>(slot)];
        Log::Info("input: game controller '", pad.name, "' disconnected");
        // Slots are positions in this list, so later controllers move down by one. The log line
        // comes first because pad refers to the erased element.
        s.pads.erase(s.pads.begin() + slot);
        return true;
    }
    case InputEvent::Kind::PadButton: return ApplyPadButton(e.id, e.code, e.down);
    case InputEvent::Kind::PadAxis: {
        int slot = e.id < 0 ? InjectedPad(static_cast<int>(-1 - e.id)) : PadSlot(e.id);
        // Axes have no edges, so they never wait; the last value in a frame wins.
        if (slot >= 0) s.pads[static_cast<size_t>(slot)].axes[static_cast<size_t>(e.code)] = e.value;
        return true;
    }
    case InputEvent::Kind::Sensor:
        sensor_ = e.vector;
        sensorReading_ = true;
        return true;
    case InputEvent::Kind::FocusLost: return ApplyFocusLost();
    }
    return true;
}

bool InputSystem::CtrlHeld() const { return Held(KeyCode::LeftControl) || Held(KeyCode::RightControl); }

bool InputSystem::ApplyKey(int code, bool down) {
    InputState& s = State();
    // Codes that name no key count as handled. Returning false would block the queue for good.
    if (code <= 0 || code >= kKeyCodeCount) return true;
    if (down ? s.keyUp[code] : s.keyDown[code]) return false;
    if (s.keyHeld[code] == down) return true;
    const bool ctrl = code == static_cast<int>(KeyCode::LeftControl) || code == static_cast<int>(KeyCode::RightControl);
    if (ctrl && !down) {
        int p = TouchIndex(kPinchTouch);
        // Letting go of Ctrl ends the pinch, so it waits until a pinch that began in this frame
        // has been shown.
        if (p >= 0 && s.touches[p].phase == TouchPhase::Began) return false;
    }
    s.keyHeld[code] = down;
    (down ? s.keyDown : s.keyUp)[code] = true;
    // UpdatePinch asks CtrlHeld, so keyHeld must already have its new value.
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
    // This and the pinch's move cannot be refused, because touches that have just begun were ruled
    // out above.
    if (m >= 0) ApplyTouch(kMouseTouch, TouchPhase::Moved, p, true);
    if (q >= 0) ApplyTouch(kPinchTouch, TouchPhase::Moved, PinchMirror(p), true);
    return true;
}

// Reflects the point through the middle of the screen. On 800 by 600, (300, 200) becomes (500,
// 400), so moving the mouse away from the middle spreads the two fingers.
Vector2 InputSystem::PinchMirror(Vector2 p) const { return Canvas::ScreenSize() - p; }

// Compares whether a pinch should exist with whether it does, and starts or ends the partner touch
// to match. Calling it again with nothing changed does nothing.
bool InputSystem::UpdatePinch() {
    InputState& s = State();
    const bool wanted = TouchIndex(kMouseTouch) >= 0 && CtrlHeld();
    const int p = TouchIndex(kPinchTouch);
    if (wanted && p < 0) return ApplyTouch(kPinchTouch, TouchPhase::Began, PinchMirror(s.mousePosition), true);
    if (!wanted && p >= 0) return ApplyTouch(kPinchTouch, TouchPhase::Ended, s.touches[p].position, true);
    return true;
}

// Ended touches are passed over, so a finger that lifts and lands again in one frame gets a fresh
// entry beside the old one.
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
        // With multi-touch off, a further finger is dropped here. Its later moves and its end then
        // find no entry and are ignored as well.
        if (!Input::multiTouchEnabled && std::any_of(s.touches.begin(), s.touches.end(), Live)) return true;
        // Takes the smallest free number: with 0 and 2 in use the new touch gets 1. A touch that
        // ended in this frame still occupies its number.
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
    // Holds back a move as well as an end, so the game sees the starting point for one frame.
    if (t.phase == TouchPhase::Began) return false;
    t.position = p;
    // A move changes only the position here; FinishFrame decides whether the touch counts as
    // Moved.
    if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) t.phase = phase;
    return true;
}

int InputSystem::PadSlot(int64_t instance) const {
    const auto& pads = State().pads;
    for (size_t i = 0; i < pads.size(); ++i)
        if (pads[i].instance == instance) return static_cast<int>(i);
    return -1;
}

// Fills every slot up to the wanted one. With no controllers, slot 2 makes three, numbered 0 to 2
// in their names. A controller already in the slot is used as it is.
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

// Lets go of all held keys and buttons with a normal up edge, so the game sees the releases. It
// either does all of this or waits as a whole.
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
