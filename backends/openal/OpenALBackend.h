#pragma once
// Plays the frame's voices through OpenAL Soft: one OpenAL source per voice, one buffer
// per clip. Levels are worked out by the audio system; OpenAL only pans (distance
// attenuation is switched off here so every backend fades sounds the same way).
#include <memory>
#include <string>

#include "platform/audio/AudioBackend.h"

namespace platform {

class OpenALBackend : public AudioBackend {
public:
    // The system's default output; null with the reason in `error`.
    static std::unique_ptr<OpenALBackend> OpenDevice(std::string* error);
    // A device that plays into memory (ALC_SOFT_loopback): Render pulls the mix as
    // 32-bit float stereo at `sampleRate`. Null when the extension is missing.
    static std::unique_ptr<OpenALBackend> OpenLoopback(int sampleRate, std::string* error);
    ~OpenALBackend() override;

    const char* name() const override { return "OpenAL"; }
    void Submit(const std::vector<VoiceState>& voices, float masterVolume) override;
    bool silent() const override;

    // Loopback devices only: mixes `frames` stereo frames into `interleaved`
    // (2 × frames floats). False for a device that is not a loopback one.
    bool Render(float* interleaved, int frames);

    std::string deviceName() const;
    int activeSources() const;

    struct Impl;

private:
    explicit OpenALBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
