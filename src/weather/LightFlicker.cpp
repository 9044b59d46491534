/*
 * Varies a light's intensity by easing it, frame by frame, towards a target that is redrawn at
 * intervals. Start must find the Light first; without one Update does nothing. currentIntensity is
 * the target, not what the light shows at the moment.
 */
#include "weather/LightFlicker.h"

#include <cmath>

#include "platform/content/Fields.h"
#include "platform/core/Log.h"
#include "weather/WeatherRandom.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/Light.h"

namespace game {

using namespace platform;

void LightFlicker::Fields(FieldSet<LightFlicker>& f) {
    f("flickerSpeed", &LightFlicker::flickerSpeed)("flickerInterval", &LightFlicker::flickerInterval);
    f("flickerRange", &LightFlicker::flickerRange)("currentIntensity", &LightFlicker::currentIntensity);
}

void LightFlicker::Start() {
    lastChange = Time::time();
    light_ = gameObject().GetComponent<Light>();
    // Starting with the light's own intensity as target keeps it steady until the first draw.
    if (light_) currentIntensity = light_->intensity;
}

void LightFlicker::Update() {
    if (!light_) return;
    const bool usable = std::isfinite(flickerSpeed) && std::isfinite(flickerInterval) &&
                        std::isfinite(flickerRange.x) && std::isfinite(flickerRange.y);
    if (!usable) {
        if (!reported_) Log::Warning("LightFlicker on ", gameObject().name(), ": flicker values are not numbers; the light holds still");
        reported_ = true;
        return;
    }
    if (Time::time() - lastChange > flickerInterval) {
        // Ordering the two ends lets a range entered as (1.5, 0.5) work like (0.5, 1.5).
        currentIntensity = WeatherRandom::Range(std::fmin(flickerRange.x, flickerRange.y), std::fmax(flickerRange.x, flickerRange.y));
        lastChange = Time::time();
    }
    // At speed 5 and a frame of 0.02 s the factor is 0.1, a tenth of the remaining gap.
    light_->intensity = Lerp(light_->intensity, currentIntensity, flickerSpeed * Time::deltaTime());
}

} // namespace game
