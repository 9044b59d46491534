/*
 * Runs a light from its curves as a routine: StartAnimating replaces a run in progress with a new
 * one, and Animate checks the curves, then sets the light once a frame until the last intensity
 * key.
 */
#include "cockpit/AnimateLight.h"

#include "platform/content/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/Light.h"

namespace game {

using namespace platform;

void AnimateLight::Fields(FieldSet<AnimateLight>& f) {
    f("intensity", &AnimateLight::intensity)("range", &AnimateLight::range)("animationLength", &AnimateLight::animationLength)(
        "startTime", &AnimateLight::startTime);
    f.Method("StartAnimating", &AnimateLight::StartAnimating);
}

void AnimateLight::StartAnimating() {
    StopRoutine("Animate");
    // A run stopped midway never reaches its own closing line, so the flag is cleared here.
    playing_ = false;
    StartRoutine("Animate", Animate());
}

Routine AnimateLight::Animate() {
    const std::string owner = "AnimateLight on '" + transform().Path() + "'";
    // A single & runs both checks, so a bad intensity curve does not hide a bad range curve.
    const bool clean = intensity.Check(owner) & range.Check(owner);
    animationLength = intensity.Length();
    startTime = static_cast<float>(Time::time());
    Light* light = gameObject().GetComponent<Light>();
    if (!light) co_return;
    if (!clean || intensity.keys.empty()) {
        if (intensity.keys.empty()) Log::Warning(owner, ": the intensity curve has no keys; the light is left as it is");
        co_return;
    }
    playing_ = true;
    light->SetEnabled(true);
    for (;;) {
        const float t = static_cast<float>(Time::time()) - startTime;
        light->intensity = intensity.Evaluate(t);
        if (!range.keys.empty()) light->range = range.Evaluate(t);
        // Tested after the curves are applied, so even a zero-length curve sets the light once.
        if (t >= animationLength) break;
        co_await NextFrame();
    }
    light->SetEnabled(false);
    playing_ = false;
}

} // namespace game
