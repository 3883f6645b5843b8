/*
 * Settles in Awake whether the object stays active, from the build flag or the engine's content
 * overlay setting.
 */
#include "meta/DesignerOnly.h"

#include "platform/Engine.h"

namespace meta {

bool DesignerOnly::Shown() {
#if defined(MARBLECHAIN_DESIGNER)
    return true;
#else
    const platform::Engine* engine = platform::Engine::TryGet();
    return engine && !engine->config().overrideContentDir.empty();
#endif
}

void DesignerOnly::Awake() {
    if (!Shown()) gameObject().SetActive(false);
}

}  // namespace meta
