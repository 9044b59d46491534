#include "platform/core/Log.h"
#include "platform/store/Store.h"

#include <SDL.h>

namespace platform {

std::filesystem::path Store::DefaultDirectory() {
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
