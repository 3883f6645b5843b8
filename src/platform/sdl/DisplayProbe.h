#pragma once
// What the window's display can tell about its drawing without loading any OpenGL.
#include <SDL.h>

namespace platform::sdl {

// Whether the window's X display can only have OpenGL drawn in software: it offers none of
// the extensions through which a GPU's driver draws for its windows (DRI3, DRI2, NV-GLX),
// as a virtual or a remote display does. False when it cannot tell, or on another system.
bool X11DisplayWithoutGpu(SDL_Window* window);

}  // namespace platform::sdl
