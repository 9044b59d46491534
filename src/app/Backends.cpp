#include "app/Backends.h"

#include <string>

#include "openal/OpenALBackend.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "sdl/DataDirectory.h"

namespace app {

std::unique_ptr<platform::AudioSystem> CreateAudioSystem(bool headless) {
    using platform::AudioSystem;
    if (headless) return std::make_unique<AudioSystem>(std::make_unique<platform::NullAudioBackend>());
    std::string error;
    if (auto device = platform::OpenALBackend::OpenDevice(&error)) {
        platform::Log::Info("audio: playing on '", device->deviceName(), "'");
        return std::make_unique<AudioSystem>(std::move(device));
    }
    platform::Log::Warning("audio: no sound device could be opened (", error,
                           "); the game runs silent. Check that the sound server (PipeWire or PulseAudio) or ALSA is "
                           "running and that the libopenal1 package is installed, or start with --headless to run "
                           "without sound.");
    return std::make_unique<AudioSystem>(std::make_unique<platform::NullAudioBackend>());
}

std::filesystem::path DefaultDataDirectory() { return platform::DesktopDataDirectory(); }

} // namespace app
