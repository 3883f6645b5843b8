#include "meta/DonotDestroyOnLoad.h"

#include "platform/Engine.h"

namespace meta {

void DonotDestroyOnLoad::Awake() {
    if (instance && instance != this) {
        // Destroyed at once, so the copy's children never wake and steal the services.
        engine().Destroy(&gameObject());
        return;
    }
    SetInstance();
    engine().DontDestroyOnLoad(gameObject());
}

void DonotDestroyOnLoad::OnDestroy() {
    ClearInstance();
}

}  // namespace meta
