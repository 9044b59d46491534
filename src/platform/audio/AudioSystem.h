#pragma once
// Hands the playing sources to the sound device at the end of every frame, placed
// relative to the listener and with their volumes, distances and mute folded in.
//
//   rt.AddSystem(std::make_unique<AudioSystem>(std::move(device)));
//
// The program picks the device (app/Backends.cpp); headless, or when no sound device can
// be opened, it hands over the silent backend and the game runs silent.
#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Runtime.h"

namespace platform {

class AudioSource;

class AudioSystem : public RuntimeSystem {
public:
    // Null stands for the silent backend.
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);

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
