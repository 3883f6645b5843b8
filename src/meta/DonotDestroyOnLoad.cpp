#include "meta/DonotDestroyOnLoad.h"

#include "platform/Engine.h"

namespace meta {

DonotDestroyOnLoad* DonotDestroyOnLoad::instance = nullptr;

void DonotDestroyOnLoad::Awake() {
    if (instance && instance != this) {
        // Destroyed at once, so the copy's children never wake and steal the services.
        engine().Destroy(&gameObject());
        return;
    }
    instance = this;
    engine().DontDestroyOnLoad(gameObject());
}

void DonotDestroyOnLoad::OnDestroy() {
    if (instance == this) instance = nullptr;
}

}  // namespace meta
