#include "cockpit/DriveKeys.h"

#include <array>
#include <string_view>

#include "cockpit/DashboardButtons.h"
#include "cockpit/PausePanel.h"
#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"

using namespace platform;

namespace game {

namespace {
using A = DriveKeys::Action;
using K = KeyCode;
// Pad names are the controller layer's: a b x y, back, start, leftshoulder, rightshoulder,
// leftstick, rightstick, dpup, dpdown, dpleft, dpright. The held controls come first, in
// the order of DriveKeys::Hold.
constexpr std::array<DriveKeys::Binding, 20> kBindings{{
    {"gas", "W / Up", K::W, K::UpArrow, "", A::Held, ""},
    {"brake", "S / Down", K::S, K::DownArrow, "", A::Held, ""},
    {"steer left", "A / Left", K::A, K::LeftArrow, "", A::Held, ""},
    {"steer right", "D / Right", K::D, K::RightArrow, "", A::Held, ""},
    {"handbrake", "Space", K::Space, K::None, "b", A::Held, ""},
    {"retarder", "R", K::R, K::None, "x", A::Held, ""},
    {"horn", "H", K::H, K::None, "leftstick", A::Held, ""},
    {"lights (off, low beam, high beam)", "L", K::L, K::None, "dpup", A::Dashboard, "Headlight"},
    {"left signal", "Q", K::Q, K::None, "dpleft", A::Dashboard, "LeftIndicator"},
    {"right signal", "E", K::E, K::None, "dpright", A::Dashboard, "RightIndicator"},
    {"hazard lights", "F", K::F, K::None, "dpdown", A::Dashboard, "HazardLights"},
    {"wipers (off, slow, fast)", "K", K::K, K::None, "", A::Dashboard, "Wiper"},
    {"cruise control (above 60 km/h)", "C", K::C, K::None, "rightstick", A::Dashboard, "CC"},
    {"gear up (manual gearbox)", "Page Up", K::PageUp, K::None, "rightshoulder", A::Dashboard, "GearUp"},
    {"gear down (manual gearbox)", "Page Down", K::PageDown, K::None, "leftshoulder", A::Dashboard, "GearDown"},
    {"drive / reverse", "G", K::G, K::None, "back", A::Dashboard, "Gear"},
    {"next camera", "V", K::V, K::None, "y", A::Dashboard, "Camera"},
    {"couple the trailer (while COUPLE TRAILER shows)", "T", K::T, K::None, "a", A::Couple, ""},
    {"engine start / stop (START at the beginning)", "I", K::I, K::None, "a", A::Engine, ""},
    {"pause", "Esc / P", K::Escape, K::P, "start", A::Pause, ""},
}};

static_assert(std::string_view(kBindings[static_cast<int>(DriveKeys::Hold::Horn)].does) == "horn" &&
                  std::string_view(kBindings[static_cast<int>(DriveKeys::Hold::Gas)].does) == "gas",
              "the held controls lead the table in the order of DriveKeys::Hold");

bool Down(const DriveKeys::Binding& b, bool pad) {
    if (b.key != K::None && Input::GetKeyDown(b.key)) return true;
    if (b.alt != K::None && Input::GetKeyDown(b.alt)) return true;
    return pad && b.pad[0] && Input::GetControllerButtonDown(0, b.pad);
}

bool PressButtonAt(const char* path) {
    SceneObject* o = SceneObject::Find(path);
    Button* b = o ? o->GetComponent<Button>() : nullptr;
    return b && b->Press();
}

constexpr const char* kCoupleButton = "UI/Controls/ConnectTrailer";

// The coupling button is up only while the fifth wheel is under the king-pin.
bool CouplingOffered() {
    SceneObject* o = SceneObject::Find(kCoupleButton);
    return o && o->activeInHierarchy();
}
} // namespace

void DriveKeys::Fields(FieldSet<DriveKeys>&) {}

std::span<const DriveKeys::Binding> DriveKeys::Bindings() { return kBindings; }

bool DriveKeys::Held(Hold control) {
    const Binding& b = kBindings[static_cast<size_t>(control)];
    if (b.key != K::None && Input::GetKey(b.key)) return true;
    if (b.alt != K::None && Input::GetKey(b.alt)) return true;
    return b.pad[0] && Input::controllerCount() > 0 && Input::GetControllerButton(0, b.pad);
}

void DriveKeys::Update() {
    const bool pad = Input::controllerCount() > 0;
    // The pad's "a" couples while the coupling is offered, and starts or stops the engine
    // otherwise: one press never does both.
    const bool coupling = CouplingOffered();
    for (const Binding& b : kBindings) {
        if (b.action == A::Held) continue;
        if (b.action == A::Couple && !coupling) continue;
        if (!Down(b, pad && !(b.action == A::Engine && coupling))) continue;
        // While the game is paused only the pause key works.
        if (b.action != A::Pause)
            if (PausePanel* p = PausePanel::Find(); p && p->isOpen()) continue;
        Trigger(b);
    }
}

void DriveKeys::Trigger(const Binding& b) {
    switch (b.action) {
    case A::Dashboard:
        if (DashboardButtons* db = DashboardButtons::Find()) db->OnClick(b.key2);
        break;
    case A::Engine:
        // The intro waits for its START button: the key presses it, with everything it starts.
        if (!PressButtonAt("UI/StartEngine"))
            if (DashboardButtons* db = DashboardButtons::Find()) db->OnClick("StartStop");
        break;
    case A::Pause:
        if (PausePanel* p = PausePanel::Find()) p->Toggle();
        else PressButtonAt("UI/Pause");
        break;
    case A::Couple: PressButtonAt(kCoupleButton); break;
    case A::Held: break;
    }
}

} // namespace game
