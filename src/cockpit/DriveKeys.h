#pragma once
// Keyboard and game-controller shortcuts for the cockpit buttons on the desktop:
//
//   {"type": "DriveKeys"}   (on "UI/DashBoard", beside the dashboard buttons)
//
// A press goes through the dashboard's own click dispatch, exactly as a tap on the button,
// so every rule of the buttons holds whichever device is used. The pedals, steering,
// retarder, horn and handbrake are held controls: the touch controls ask `Held` each frame
// (the controller's sticks and triggers they read themselves). One table serves both, and
// the README and the pause panel show it.
#include <span>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/input/KeyCode.h"

namespace game {

class DriveKeys : public platform::Component {
public:
    // What a binding does: a dashboard click key, or one of the actions below.
    enum class Action {
        Dashboard, // `key` is handed to DashboardButtons::OnClick
        Engine,    // the START button while the intro waits for it, else engine start / stop
        Pause,     // opens or closes the pause panel
        Couple,    // presses COUPLE TRAILER while it is shown; the pad's button does only that then
        Held,      // held down; read each frame through Held()
    };
    // The held controls, in the table's order.
    enum class Hold { Gas, Brake, SteerLeft, SteerRight, Handbrake, Retarder, Horn };
    struct Binding {
        const char* does;   // for people: "lights (off, low beam, high beam)"
        const char* keys;   // the keys as a player reads them: "W / Up"
        platform::KeyCode key;
        platform::KeyCode alt; // a second key, or KeyCode::None
        const char* pad;    // controller button, or "" (sticks and triggers are read as axes)
        Action action;
        const char* key2;   // the dashboard key for Action::Dashboard
    };
    static std::span<const Binding> Bindings();
    // Whether the keys (or the controller button) of a held control are down.
    static bool Held(Hold control);

    static void Fields(platform::FieldSet<DriveKeys>& f);
    void Update() override;

    // Carries out one binding's action (a key went down).
    static void Trigger(const Binding& b);
};

} // namespace game
