/*
 * Hands an address to SDL to open and turns SDL's zero-for-success result into true, logging
 * failures.
 */
#include "sdl/SdlUrlOpener.h"

#include <SDL.h>

#include "platform/core/Log.h"

namespace platform {

bool SdlUrlOpener::OpenChecked(const std::string& address) {
    if (SDL_OpenURL(address.c_str()) != 0) {
        Log::Warning("could not open ", address, ": ", SDL_GetError());
        return false;
    }
    return true;
}

} // namespace platform
