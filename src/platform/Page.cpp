/*
 * Connects the game to its surroundings, with __EMSCRIPTEN__ choosing at compile time between
 * JavaScript run through EM_ASM and a desktop body. Strings cross as pointers, and each script
 * copies them with UTF8ToString before the call returns, so the C++ text need only outlive the
 * call. Hooks on Module are tested before use, so a page that lacks one skips that step.
 */
#include "platform/Page.h"

#include <SDL.h>

#include "platform/WholeFile.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace platform::page {

bool CopyText(const std::string& text) {
#ifdef __EMSCRIPTEN__
    // The browser answers later, and may refuse (no user's gesture, no permission): the
    // page says "Copied" when it is, and the game claims nothing.
    EM_ASM(
        {
            if (!navigator.clipboard || !navigator.clipboard.writeText) return;
            navigator.clipboard.writeText(UTF8ToString($0))
                .then(function() { if (Module.linkCopied) Module.linkCopied(); })
                .catch(function(e) { if (Module.note) Module.note('clipboard: ' + e); });
        },
        text.c_str());
    return false;
#else
    // SDL's clipboard belongs to its video subsystem, so without video there is nothing to ask.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    return SDL_SetClipboardText(text.c_str()) == 0;
#endif
}

void ShowLink(const std::string& link) {
#ifdef __EMSCRIPTEN__
    EM_ASM({ if (Module.showLink) Module.showLink(UTF8ToString($0)); }, link.c_str());
#else
    (void)link;
#endif
}

bool OfferFile(const std::string& name, const std::string& text, const std::filesystem::path& folder, std::string& where) {
#ifdef __EMSCRIPTEN__
    (void)folder;
    // The blob's URL stays valid for a minute, since the click only starts the download.
    EM_ASM(
        {
            var blob = new Blob([UTF8ToString($1)], {type : 'application/json'});
            var a = document.createElement('a');
            a.href = URL.createObjectURL(blob);
            a.download = UTF8ToString($0);
            document.body.appendChild(a);
            a.click();
            a.remove();
            setTimeout(function() { URL.revokeObjectURL(a.href); }, 60000);
            Module.downloads = (Module.downloads || []).concat([UTF8ToString($0)]);
        },
        name.c_str(), text.c_str());
    where = "your downloads";
    // True means the download was requested; the browser reports no outcome here.
    return true;
#else
    // On failure where keeps what WriteWholeFile left in it.
    if (!WriteWholeFile(folder / name, text, where)) return false;
    where = folder.string();
    return true;
#endif
}

void StoreFiles() {
#ifdef __EMSCRIPTEN__
    EM_ASM({ if (Module.syncSaves) Module.syncSaves(); });
#endif
}

std::string Address() {
#ifdef __EMSCRIPTEN__
    // Counts UTF-8 bytes plus the closing zero that stringToUTF8 writes; the resize below drops
    // it, so 20 bytes of address take a buffer of 21.
    const int size = EM_ASM_INT({ return lengthBytesUTF8(location.origin + location.pathname) + 1; });
    std::string out(static_cast<size_t>(size), '\0');
    EM_ASM({ stringToUTF8(location.origin + location.pathname, $0, $1); }, out.data(), size);
    out.resize(static_cast<size_t>(size - 1));
    return out;
#else
    return {};
#endif
}

}  // namespace platform::page
