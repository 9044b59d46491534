#pragma once
// What the audio system hands a sound device each frame, and the devices.
#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Math.h"

namespace platform {

// One sound to be heard now.
struct VoiceState {
    uint64_t id = 0;      // the same for as long as the sound plays without restarting
    AudioClipRef clip;
    double position = 0;  // seconds into the clip, where to start or jump to
    uint32_t seek = 0;    // changes when the position jumps
    float gain = 1;       // everything folded in: volume, distance, mute (0)
    float pitch = 1;
    bool loop = false;
    bool paused = false;
    // Where the sound comes from, seen from the listener (x right, y up, z ahead); unit
    // length, straight ahead for a 2D sound.
    Vector3 direction{0, 0, 1};
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // The sounds to be heard now; a sound missing from the list is stopped.
    virtual void Submit(const std::vector<VoiceState>& voices, float masterVolume) = 0;
    virtual bool silent() const { return false; }
};

// No device (headless, tests, a machine without sound): the sources still keep their
// state and time; nothing is heard.
class NullAudioBackend : public AudioBackend {
public:
    const char* name() const override { return "silent"; }
    void Submit(const std::vector<VoiceState>&, float) override {}
    bool silent() const override { return true; }
};

} // namespace platform
