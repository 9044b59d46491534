#pragma once
// A sound. Clips are synthesised from parameters in content ({"asset": "AudioClip", ...}),
// so nothing is downloaded; the audio owner defines the synthesis kinds.
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    int channels = 1;
    std::vector<float> samples; // interleaved, -1..1
    float length() const {
        return sampleRate > 0 && channels > 0 ? static_cast<float>(samples.size()) / (sampleRate * channels) : 0.0f;
    }
};

using AudioClipRef = std::shared_ptr<AudioClip>;

} // namespace platform
