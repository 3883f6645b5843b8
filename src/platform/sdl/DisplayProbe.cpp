// Apart from the rest: the X headers SDL_syswm.h brings define names (None, Status...) that
// clash with ours.
#include "platform/sdl/DisplayProbe.h"

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>

#include <initializer_list>

#include <SDL_syswm.h>
#endif

namespace platform::sdl {

bool X11DisplayWithoutGpu(SDL_Window* window) {
#if defined(__linux__) && !defined(__ANDROID__) && defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!window || !SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11 || !wm.info.x11.display) return false;
    // SDL has libX11 loaded already; it is asked there rather than linked.
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!x11) return false;
    using QueryExtension = int (*)(Display*, const char*, int*, int*, int*);
    auto query = reinterpret_cast<QueryExtension>(dlsym(x11, "XQueryExtension"));
    bool gpu = !query;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0, event = 0, error = 0;
        gpu = gpu || query(wm.info.x11.display, extension, &opcode, &event, &error) != 0;
    }
    dlclose(x11);
    return !gpu;
#else
    (void)window;
    return false;
#endif
}

}  // namespace platform::sdl
