#pragma once
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"

namespace platform {

// The ears of the scene, on the main camera; with none, sources are heard from the
// world origin. Also holds the master volume of the whole game.
class AudioListener : public Component {
public:
    static float volume();
    // 0..1; other values are clamped.
    static void SetVolume(float v);
    // The enabled listener that hears the scene (the first switched on), or null.
    static AudioListener* current();

    static void Fields(FieldSet<AudioListener>& f);
    void OnEnable() override;
    void OnDisable() override;
    ~AudioListener() override;
};

} // namespace platform
