#pragma once
// A sound source on a scene object. Its state (playing, time, volume...) is kept
// whether or not an audio device exists, so headless runs and tests behave the same.
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/content/Fields.h"
#include "platform/core/Component.h"

namespace platform {

class AudioSource : public Component {
public:
    AudioClipRef clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;
    // 0 = 2D (no position), 1 = fully 3D.
    float spatialBlend = 0.0f;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    void PlayOneShot(const AudioClipRef& clip, float volumeScale = 1.0f);
    bool isPlaying() const;
    float time() const;
    void SetTime(float t);

    static void Fields(FieldSet<AudioSource>& f);
    void Awake() override;
    void Update() override;
    void OnDisable() override;

    // Backend-facing state (the audio system reads these).
    struct Voice {
        AudioClipRef clip;
        double position = 0; // seconds into the clip
        float volumeScale = 1;
        bool oneShot = false;
    };
    const Voice& mainVoice() const { return main_; }
    bool playing() const { return playing_; }
    bool paused() const { return paused_; }

private:
    Voice main_;
    bool playing_ = false;
    bool paused_ = false;
};

// Master volume and the listener (one, on the main camera).
class AudioListener : public Component {
public:
    static float volume();
    static void SetVolume(float v);
    static void Fields(FieldSet<AudioListener>&) {}
};

} // namespace platform
