#pragma once
// The one place that decides, for every subsystem, whether it runs on a real device or on
// its null stand-in. Game and platform code never choose: they see the interfaces only.
//
//   physics   Bullet, in every mode (what is tested is what is played)
//   window    SDL + OpenGL 3.3 with a window; none headless (the renderer still runs its
//             camera hooks, with no GPU)
//   input     SDL's events, controllers and accelerometer with a window; injected input only
//             headless
//   audio     OpenAL on the default device; silent headless or without a device
//   stores    SQLite + libsodium, in the player's data folder or --data-dir
//   lobby     ENet on the local network (and loopback); the null lobby when no socket opens
#include <filesystem>
#include <memory>

namespace platform {
class AudioSystem;
class Lobby;
}

namespace app {

// The default sound device, or the silent backend headless or when none opens (with a
// message that says what to check).
std::unique_ptr<platform::AudioSystem> CreateAudioSystem(bool headless);

// The multiplayer lobby on the local network, its rooms looked for on the lobby's settings
// port (LONGHAUL_LOBBY_PORT in the environment overrides it, so that tests running at the same
// time keep to their own rooms); the null lobby, with a message, when no socket opens.
std::unique_ptr<platform::Lobby> CreateLobby();

// The player's data folder on this system; empty when the system names none.
std::filesystem::path DefaultDataDirectory();

} // namespace app
