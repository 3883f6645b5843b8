#include "platform/sdl/SdlBackend.h"

#include <SDL.h>

#include "platform/Log.h"

namespace platform::sdl {

SdlBackend::SdlBackend() {
    // SDL keeps the screen awake by default; the game asks for it when it wants it.
    SDL_EnableScreenSaver();
}

void SdlBackend::OpenURL(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) Log::Warning("cannot open \"" + url + "\": " + SDL_GetError());
}

void SdlBackend::SetKeepAwake(bool awake) {
    if (awake)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

}  // namespace platform::sdl
