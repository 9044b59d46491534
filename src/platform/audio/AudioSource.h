#pragma once
// A sound source on a scene object; the AudioListener (AudioListener.h) hears it.
//
// A source keeps its own state and clock (playing, paused, time) whether or not a sound
// device exists, so headless runs and tests behave exactly like the game with sound.
// Its clock runs in real time (sounds go on while the game's time scale is 0, as the
// pause menu's music must) at `pitch` times the normal speed, and starts counting in
// the frame after Play.
//
// The AudioSystem hands the playing sources to the sound device at the end of every
// frame, placed relative to the enabled AudioListener (the one on the main camera).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"

namespace platform {

// How a 3D source fades between its minimum and maximum distance. Logarithmic keeps
// the level it has at the maximum distance beyond it; Linear is silent from there on.
enum class AudioRolloffMode { Logarithmic = 0, Linear = 1 };

class AudioSource : public Component {
public:
    AudioClipRef clip;
    float volume = 1.0f; // 0..1
    float pitch = 1.0f;  // playback speed; 0 or less holds the sound where it is
    bool loop = false;
    // A muted source goes on playing (its time runs) but is not heard.
    bool mute = false;
    // Plays `clip` whenever the source is switched on (object activated, component enabled).
    bool playOnAwake = true;
    // 0 = 2D (no position: heard the same anywhere), 1 = fully 3D; in between blends.
    float spatialBlend = 0.0f;
    // Full volume up to minDistance (metres), fading with distance up to maxDistance.
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;

    // Starts `clip` from the beginning (or from SetTime's time when set while stopped).
    // Nothing happens without a clip.
    void Play();
    // Stops the clip and any one-shots; time goes back to 0.
    void Stop();
    void Pause();
    void UnPause();
    // Plays a clip once beside whatever the source plays, at volume × volumeScale. It
    // does not loop, does not change `clip` or `time`, and ends with Stop.
    void PlayOneShot(const AudioClipRef& clip, float volumeScale = 1.0f);
    // True while the clip or a one-shot is playing and the source is not paused.
    bool isPlaying() const;
    // Seconds into the playing clip.
    float time() const;
    void SetTime(float seconds);

    // The volume a 3D source has at `distance` metres from the listener (0..1).
    float DistanceGain(float distance) const;

    static void Fields(FieldSet<AudioSource>& f);
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    ~AudioSource() override;

    // ---- what the audio system reads
    struct Voice {
        uint64_t id = 0; // new for every start, so the device knows a restart
        AudioClipRef clip;
        double position = 0;  // seconds into the clip
        uint32_t seek = 0;    // counts jumps of the position (SetTime)
        float volumeScale = 1;
        int64_t startFrame = -1;
    };
    const Voice& mainVoice() const { return main_; }
    const std::vector<Voice>& oneShots() const { return oneShots_; }
    bool playing() const { return playing_; }
    bool paused() const { return paused_; }

    // Sources that are switched on, in the order they were switched on.
    static const std::vector<AudioSource*>& Enabled();

private:
    void Register();
    void Unregister();
    Voice main_;
    std::vector<Voice> oneShots_;
    bool playing_ = false;
    bool paused_ = false;
    bool registered_ = false;
};

} // namespace platform
