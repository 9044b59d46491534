#pragma once
// Hands the playing sources to the sound device at the end of every frame, placed
// relative to the listener and with their volumes, distances and mute folded in.
//
//   rt.AddSystem(AudioSystem::Create(headless));
//
// Headless, or when no sound device can be opened, the system runs on the silent
// backend (with a message saying why and what to do): the game runs silent.
#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Runtime.h"

namespace platform {

class AudioSource;

class AudioSystem : public RuntimeSystem {
public:
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    // The default sound device, or the silent backend when headless or without one.
    static std::unique_ptr<AudioSystem> Create(bool headless);

    void EndFrame() override;

    AudioBackend& backend() { return *backend_; }
    bool silent() const { return backend_->silent(); }
    // The voices last handed to the backend.
    const std::vector<VoiceState>& voices() const { return voices_; }

    // The gain and direction of a source as heard by a listener at `listenerPos` facing
    // `listenerRot` (before the source's own volume and the clip's volume scale).
    static void Place(const AudioSource& source, const Vector3& listenerPos, const Quaternion& listenerRot,
                      float& gain, Vector3& direction);

private:
    std::unique_ptr<AudioBackend> backend_;
    std::vector<VoiceState> voices_;
};

} // namespace platform
