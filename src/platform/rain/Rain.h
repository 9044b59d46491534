#pragma once
// The rain effect: how hard it rains (0 dry .. 1 a downpour). The weather sets the
// intensity; the effect keeps its sound (and, where the renderer draws rain, its drops)
// in step with it. Disabling the component silences it without changing the intensity,
// as inside a tunnel.
#include "platform/audio/AudioSource.h"
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class Rain : public Component {
public:
    float RainIntensity = 0;
    // Loudness of the rain sound at full intensity.
    float maxVolume = 0.6f;
    // The looping rain sound; a source on the same object when not set.
    AudioSource* sound = nullptr;

    static void Fields(FieldSet<Rain>& f);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // The intensity as seen: 0 while the component is off.
    float EffectiveIntensity() const { return isActiveAndEnabled() ? Clamp01(RainIntensity) : 0.0f; }
};

} // namespace platform
