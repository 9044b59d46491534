#pragma once
// A sound. Clips are synthesised from a few parameters in content, so nothing is
// downloaded and the files stay small:
//
//   content/resources/Audio/Horn.json   {"asset": "AudioClip", "synth": "horn", "seconds": 1.2}
//
// (the kinds and their parameters are listed in AudioSynth.h). A component field of
// type AudioClipRef, or a list of them, names clips by resource path: "clip": "Audio/Horn"
// (read by AudioClipFields.h).
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct AudioClip {
    std::string name; // the resource path it was loaded from
    int sampleRate = 44100;
    int channels = 1;
    std::vector<float> samples; // interleaved, -1..1
    float length() const {
        return sampleRate > 0 && channels > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate * channels)
                                              : 0.0f;
    }
};

using AudioClipRef = std::shared_ptr<AudioClip>;

// The clip at a resource path, or null (with the reason in `error`) when the path names
// nothing or something that is not an audio clip.
AudioClipRef LoadAudioClip(const std::string& path, std::string* error = nullptr);

} // namespace platform
