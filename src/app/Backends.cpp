/*
 * Builds the audio system and the lobby, and names the default data folder. Each builder tries the
 * real backend first and logs a warning when it can't be had, so a missing device or socket
 * doesn't stop the program. Audio then falls back to a silent backend, while the lobby comes back
 * as a null pointer that the caller must allow for.
 */
#include "app/Backends.h"

#include <cstdlib>
#include <string>

#include "enet/EnetLobby.h"
#include "frontend/InitMultiplayer.h"
#include "openal/OpenALBackend.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/lobby/Lobby.h"
#include "sdl/DataDirectory.h"

namespace app {

std::unique_ptr<platform::AudioSystem> CreateAudioSystem(bool headless) {
    using platform::AudioSystem;
    // Headless returns before any device is tried, so no warning is logged.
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

std::unique_ptr<platform::Lobby> CreateLobby() {
    platform::EnetLobbyOptions options;
    options.discoveryPort = game::kLobbyPort;
    if (const char* env = std::getenv("LONGHAUL_LOBBY_PORT"); env && *env) {
        char* end = nullptr;
        long port = std::strtol(env, &end, 10);
        // The number must reach the end of the string and lie in 1 to 65535: "7000" is taken,
        // while "7000x", "0" and "70000" keep the default port and log a warning. An unset or
        // empty variable keeps it silently.
        if (*end == '\0' && port > 0 && port < 65536) options.discoveryPort = static_cast<std::uint16_t>(port);
        else platform::Log::Warning("lobby: LONGHAUL_LOBBY_PORT '", env, "' is not a port; using ", game::kLobbyPort);
    }
    std::string why;
    if (auto lobby = platform::CreateEnetLobby(options, why)) return lobby;
    platform::Log::Warning("lobby: ", why, "; multiplayer is off this time");
    return nullptr;
}

std::filesystem::path DefaultDataDirectory() { return platform::DesktopDataDirectory(); }

} // namespace app
