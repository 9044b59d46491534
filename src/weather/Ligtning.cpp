/*
 * Runs lightning from a counter that a coroutine advances through Step, while Update draws the
 * result frame by frame. Step sets striking and saves the sky's brightness; Update flickers the
 * light, sky and bolts for as long as the flag holds, then puts them back once. Bind has to run
 * before either, as it finds the objects they use. OnDisable ends a strike at any point and stops
 * the routine.
 */
#include "weather/Ligtning.h"

#include <cmath>

#include "platform/audio/AudioClipFields.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/Fields.h"
#include "platform/core/Log.h"
#include "weather/WeatherRandom.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/sky/Sky.h"
#include "platform/vehicle/VehicleCameraController.h"

namespace game {

using namespace platform;

void Ligtning::Fields(FieldSet<Ligtning>& f) {
    f("strikeSound", &Ligtning::strikeSound)("striking", &Ligtning::striking)("isSetFalse", &Ligtning::isSetFalse);
    f("lastStrike", &Ligtning::lastStrike)("nextStrike", &Ligtning::nextStrike)("rainIntensity", &Ligtning::rainIntensity);
    f("brightness", &Ligtning::brightness)("shortWait", &Ligtning::shortWait);
}

void Ligtning::Awake() { Bind(); }

void Ligtning::Bind() {
    // Awake and OnEnable both call this; the guard keeps a second call from adding another
    // AudioSource.
    if (bound_) return;
    bound_ = true;
    myLight = gameObject().GetComponent<Light>();
    if (SceneObject* dome = SceneObject::Find("Assets/Sky Dome")) {
        sky = dome->GetComponent<Sky>();
        if (Transform* b = dome->transform().Find("Lightning/1")) Lightning = &b->gameObject();
        if (Transform* b = dome->transform().Find("Lightning/2")) Lightning2 = &b->gameObject();
    }
    audio1 = gameObject().AddComponent<AudioSource>();
    audio1->playOnAwake = false;
    audio1->spatialBlend = 0;
    if (Camera* c = Camera::main()) cc = c->gameObject().GetComponent<VehicleCameraController>();
    // The strike routine needs a positive, finite pause between its steps, so anything else
    // becomes one second.
    if (!std::isfinite(shortWait) || shortWait <= 0) shortWait = 1.0f;
}

void Ligtning::OnEnable() {
    Bind();
    StartRoutine("Strike", Strike());
}

void Ligtning::OnDisable() {
    // Tells Update that there is nothing left to restore, so enabling the component again does not
    // write an old saved brightness to the sky.
    isSetFalse = true;
    if (sky) sky->atmosphere.Brightness = 1.5f;
    SetBolts(false, false);
    if (myLight) myLight->SetEnabled(false);
    striking = false;
    StopRoutine("Strike");
}

void Ligtning::SetBolts(bool first, bool second) {
    // Update calls this on each frame of a strike, so SetActive is called only when the state
    // changes.
    if (Lightning && Lightning->activeSelf() != first) Lightning->SetActive(first);
    if (Lightning2 && Lightning2->activeSelf() != second) Lightning2->SetActive(second);
}

Routine Ligtning::Strike() {
    for (;;) {
        co_await WaitForSeconds(shortWait);
        Step();
    }
}

void Ligtning::Step() {
    // A NaN counter would fail both the equality and the greater-than test below, and the count
    // would never start over.
    if (!std::isfinite(lastStrike) || !std::isfinite(nextStrike)) {
        Log::Warning("Ligtning: strike counters ", lastStrike, "/", nextStrike, " are not numbers; starting over");
        lastStrike = 0;
        nextStrike = 15;
    }
    // With nextStrike 15 the flash starts at count 15 and ends at 16; at 17 the counter goes back
    // to 0, and the step after that makes it 1, which plays the thunder.
    lastStrike += 1;
    if (lastStrike != nextStrike) {
        striking = false;
    } else if (rainIntensity > 0.5f) {
        if (Lightning) {
            float yaw = 0;
            if (Camera* c = Camera::main()) yaw = c->transform().eulerAngles().y;
            if (Transform* p = Lightning->transform().parent())
                p->SetEulerAngles(Vector3{0, yaw + WeatherRandom::Range(-50.0f, 50.0f), 0});
        }
        striking = true;
        // Saved before Update first overwrites it with flash values; Update returns the sky to
        // this level on dark frames and after the strike.
        if (sky) brightness = sky->atmosphere.Brightness;
        isSetFalse = false;
    }
    if (lastStrike > nextStrike + 1) {
        lastStrike = 0;
        // Drawn in whole numbers so that the counter, which goes up by 1, can equal it exactly.
        nextStrike = static_cast<float>(WeatherRandom::Range(15, 25));
    }
    if (lastStrike == 1 && audio1 && !audio1->isPlaying()) Thunder();
}

void Ligtning::Thunder() {
    if (strikeSound.size() < 2 && !reportedClips_) {
        Log::Warning("Ligtning: ", strikeSound.size(), " thunder clips where two are wanted");
        reportedClips_ = true;
    }
    if (strikeSound.empty()) return;
    // With a single clip the size test forces index 0, so index 1 is never read out of range.
    const AudioClipRef& clip = WeatherRandom::Value() > 0.5f || strikeSound.size() < 2 ? strikeSound[0] : strikeSound[1];
    if (!clip) return;
    audio1->clip = clip;
    audio1->volume = cc && cc->mode == 0 ? 0.2f : 1.0f;
    audio1->Play();
}

void Ligtning::Update() {
    if (striking) {
        // Flash and bolts are drawn separately on each frame, so a bolt can show while the light
        // is off.
        bool flash = WeatherRandom::Value() > 0.1f;
        if (myLight) myLight->SetEnabled(flash);
        if (sky) sky->atmosphere.Brightness = flash ? 2.0f : brightness;
        bool first = WeatherRandom::Value() > 0.6f;
        bool second = WeatherRandom::Value() > 0.7f;
        SetBolts(first, second);
    } else if (!isSetFalse) {
        if (sky) sky->atmosphere.Brightness = brightness;
        SetBolts(false, false);
        if (myLight) myLight->SetEnabled(false);
        // Makes the restore happen once per strike; after it Update leaves the sky's brightness
        // alone until the next one.
        isSetFalse = true;
    }
}

} // namespace game
