#include "sdl/DataDirectory.h"

#include <SDL.h>

#include "platform/core/Log.h"

namespace platform {

std::filesystem::path DesktopDataDirectory() {
    // No organisation part: the saves live directly in the game's own folder.
    char* path = SDL_GetPrefPath(nullptr, "Longhaul");
    if (!path) {
        Log::Warning("saved games: the system names no data directory: ", SDL_GetError());
        return {};
    }
    std::filesystem::path result(path);
    SDL_free(path);
    return result;
}

} // namespace platform
