/*
 * Fades a group of controls out while keys or a controller are used and restores it once the
 * pointer is. Each frame Update sorts the input into pointer use and key use, and the pointer wins
 * when both occur. With neither, the last choice stands, so a fade under way runs on to its end.
 */
#include "cockpit/TouchControlsFade.h"

#include <algorithm>
#include <cmath>

#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/CanvasGroup.h"

namespace game {

using namespace platform;

namespace {
bool MouseButtonHeld() { return Input::GetMouseButton(0) || Input::GetMouseButton(1) || Input::GetMouseButton(2); }

bool PadInUse() {
    if (Input::controllerCount() == 0) return false;
    for (const char* axis : {"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"})
        if (std::fabs(Input::GetControllerAxis(0, axis)) > TouchControlsFade::kStickDeadZone) return true;
    for (const char* button : {"a", "b", "x", "y", "leftshoulder", "rightshoulder", "start", "back"})
        if (Input::GetControllerButton(0, button)) return true;
    return false;
}
} // namespace

void TouchControlsFade::Fields(FieldSet<TouchControlsFade>& f) {
    f("fadedAlpha", &TouchControlsFade::fadedAlpha)("fadeSeconds", &TouchControlsFade::fadeSeconds);
}

void TouchControlsFade::Start() {
    group = gameObject().GetComponent<CanvasGroup>();
    if (!group) group = gameObject().AddComponent<CanvasGroup>();
    lastPointer_ = Input::mousePosition();
}

void TouchControlsFade::Update() {
    if (!group) return;
    const Vector3 pointer = Input::mousePosition();
    // The first frame only records a position, so the pointer's starting place never counts as
    // movement.
    const bool pointerMoved = seenPointer_ && Distance(pointer, lastPointer_) > 2.0f;
    seenPointer_ = true;
    lastPointer_ = pointer;
    const bool pointerUsed = pointerMoved || MouseButtonHeld() || Input::touchCount() > 0;
    // anyKey also reports mouse buttons, so a held one rules it out here.
    const bool keysUsed = (Input::anyKey() && !MouseButtonHeld()) || PadInUse();
    if (pointerUsed) faded_ = false;
    else if (keysUsed) faded_ = true;

    const float target = faded_ ? fadedAlpha : 1.0f;
    if (!faded_) {
        group->alpha = 1.0f; // back at once: the player reaches for them
    } else {
        // With fadeSeconds 0.5, a 0.02 s frame takes off 0.04, so reaching 0.2 from 1 needs 20
        // frames. Zero fades in one step.
        const float step = fadeSeconds > 0 ? Time::unscaledDeltaTime() / fadeSeconds : 1.0f;
        group->alpha = std::max(target, group->alpha - step);
    }
}

} // namespace game
