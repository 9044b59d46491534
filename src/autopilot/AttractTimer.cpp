/*
 * Update folds pointer, key and touch state into one flag and passes it to Tick with the frame's
 * time. Tick sums the quiet time and, at the limit, starts attract mode. started_ then latches, so
 * this happens once per component.
 */
#include "autopilot/AttractTimer.h"

#include <cmath>

#include "autopilot/Autopilot.h"
#include "platform/content/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace game {

using namespace platform;

void AttractTimer::Fields(FieldSet<AttractTimer>& f) { f("idleSeconds", &AttractTimer::idleSeconds)("idle", &AttractTimer::idle); }

bool AttractTimer::Tick(float dt, bool input) {
    if (started_) return true;
    // Negated so that a NaN dt also resets the count and never reaches idle.
    if (input || !(dt >= 0) || !std::isfinite(dt)) {
        idle = 0;
        return false;
    }
    if (!(idleSeconds > 0) || !std::isfinite(idleSeconds)) return false;
    idle += dt;
    if (idle < idleSeconds) return false;
    started_ = true;
    Log::Info("menu: ", idleSeconds, " s without input; the game plays itself (any driving input takes over)");
    Autopilot::StartAttractMode();
    return true;
}

void AttractTimer::Update() {
    const Vector3 pointer = Input::mousePosition();
    // lastPointer_ starts at zero, so a first reading elsewhere counts as movement.
    const bool moved = Magnitude(pointer - lastPointer_) > 0.5f;
    lastPointer_ = pointer;
    const bool input = moved || Input::anyKey() || Input::anyKeyDown() || Input::touchCount() > 0;
    // Real time: the menu's clock may stand still under a dialog.
    Tick(Time::unscaledDeltaTime(), input);
}

} // namespace game
