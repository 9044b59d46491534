#pragma once
// The rain effect: how hard it rains (0 dry .. 1 a downpour). The weather sets the
// intensity; the effect keeps its sound and its streaks in step with it. Disabling the
// component silences and hides it without changing the intensity, as inside a tunnel.
//
// The streaks are one mesh of thin crossed quads in a ring round the main camera (clear of
// the cab: nothing nearer than `innerRadius`), two identical layers stacked so that sliding
// the mesh down and wrapping it every `height` metres reads as endless falling rain. One
// draw call, built once; the intensity only changes its opacity.
#include "platform/audio/AudioSource.h"
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class Material;

class Rain : public Component {
public:
    float RainIntensity = 0;
    // Loudness of the rain sound at full intensity.
    float maxVolume = 0.6f;
    // The looping rain sound; a source on the same object when not set.
    AudioSource* sound = nullptr;

    // The streaks: drawn at all, how many in one layer, the ring they fill round the camera
    // (metres), how fast they fall (m/s), their size and how opaque they get in a downpour.
    bool drawStreaks = true;
    int streakCount = 1800;
    float innerRadius = 2.6f;
    float outerRadius = 22.0f;
    float height = 14.0f;
    float fallSpeed = 12.0f;
    float streakLength = 0.8f;
    float streakWidth = 0.015f;
    float maxOpacity = 0.5f;

    static void Fields(FieldSet<Rain>& f);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;
    // The streaks' object ("Streaks", made on first use), or null before.
    SceneObject* Streaks() const { return streaks_; }
    // The intensity as seen: 0 while the component is off.
    float EffectiveIntensity() const { return isActiveAndEnabled() ? Clamp01(RainIntensity) : 0.0f; }

private:
    void BuildStreaks();
    SceneObject* streaks_ = nullptr;
    Material* streakMaterial_ = nullptr;
    double fallen_ = 0;
};

} // namespace platform
