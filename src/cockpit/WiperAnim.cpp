/*
 * Turns elapsed time into a phase from 0 to 1 and the phase into an angle about local Z. Awake
 * records the rest angle that Pose measures from, Update advances the phase, and EndFrame carries
 * out a pending stop each time the phase wraps.
 */
#include "cockpit/WiperAnim.h"

#include <cmath>

#include "platform/content/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace game {

using namespace platform;

void WiperAnim::Fields(FieldSet<WiperAnim>& f) {
    f("setOff", &WiperAnim::setOff)("speed", &WiperAnim::speed)("strokeSeconds", &WiperAnim::strokeSeconds)(
        "sweepAngle", &WiperAnim::sweepAngle);
}

void WiperAnim::Awake() {
    Vector3 e = transform().localEulerAngles();
    // Folds the angle into -180..180, so a rest angle read as 350 becomes -10.
    restZ_ = e.z > 180 ? e.z - 360 : e.z;
}

// The cosine eases both ends of the stroke: phase 0.25 gives 0.5, phase 0.5 gives 1, and phase 1
// is back at 0.
float WiperAnim::Swing() const { return 0.5f - 0.5f * std::cos(phase_ * 2.0f * 3.14159265f); }

void WiperAnim::Pose() {
    Vector3 e = transform().localEulerAngles();
    e.z = restZ_ + sweepAngle * Swing();
    transform().SetLocalEulerAngles(e);
}

void WiperAnim::Update() {
    if (!std::isfinite(speed) || !std::isfinite(strokeSeconds) || !std::isfinite(sweepAngle) || strokeSeconds <= 0) {
        if (!reported_)
            Log::Warning("WiperAnim on ", gameObject().name(), ": speed ", speed, " or stroke ", strokeSeconds,
                         " s is not usable; the wiper stands still");
        reported_ = true;
        return;
    }
    if (speed <= 0) return;
    phase_ += Time::deltaTime() * speed / strokeSeconds;
    if (phase_ >= 1.0f) {
        phase_ -= std::floor(phase_); // a long frame must not carry into a second stroke
        EndFrame();
        if (!gameObject().activeSelf()) return;
        StartFrame();
    }
    Pose();
}

void WiperAnim::EndFrame() {
    if (!setOff) return;
    setOff = false;
    phase_ = 0;
    Pose();
    gameObject().SetActive(false);
}

} // namespace game
