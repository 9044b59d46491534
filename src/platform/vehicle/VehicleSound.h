#pragma once
// Sound effects of vehicles that play once: each is a new child object with its own
// AudioSource that removes itself when the sound has finished.
#include <string>

#include "platform/audio/AudioClip.h"

namespace platform {

class AudioSource;
class Transform;

// A 3D one-shot named `name` under `parent`, playing `clip` at once. Without a clip the
// object still appears (and goes again in the next frame).
AudioSource* PlayVehicleOneShot(Transform& parent, const std::string& name, const AudioClipRef& clip,
                                float minDistance, float maxDistance, float volume);

} // namespace platform
