#include "platform/rain/Rain.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"

namespace platform {

void Rain::Fields(FieldSet<Rain>& f) {
    f("RainIntensity", &Rain::RainIntensity)("maxVolume", &Rain::maxVolume)("sound", &Rain::sound);
}

void Rain::Awake() {
    if (!sound) sound = gameObject().GetComponent<AudioSource>();
}

void Rain::OnEnable() { Update(); }

void Rain::OnDisable() {
    if (sound && sound->isPlaying()) sound->Stop();
}

void Rain::Update() {
    if (!sound) return;
    const float v = EffectiveIntensity();
    sound->volume = v * maxVolume;
    if (v > 0.001f && !sound->isPlaying() && sound->clip) {
        sound->loop = true;
        sound->Play();
    } else if (v <= 0.001f && sound->isPlaying()) {
        sound->Stop();
    }
}

void RegisterRainComponents() { RegisterComponent<Rain>("Rain"); }

} // namespace platform
