/*
 * Passes Show and Done on to each live panel of one kind. Both rebuild the list first, while the
 * two queries read it as it was left.
 */
#include "level/GuideController.h"

#include "platform/Engine.h"

namespace level {

void GuideController::Awake() { SetInstance(); }
void GuideController::OnDestroy() {
    ClearInstance();
}

// Panels on inactive objects are left out, so a Guide must sit on an active object even while its
// content is hidden.
void GuideController::Refresh() {
    guides.clear();
    for (platform::GameObject* o : engine().AllObjects()) {
        if (!o->activeInHierarchy()) continue;
        for (Guide* g : o->GetComponents<Guide>())
            if (!g->destroyed()) guides.push_back(g->Self<Guide>());
    }
}

void GuideController::Show(Guide::Type type) {
    Refresh();
    for (const auto& ref : guides)
        if (Guide* g = ref.get(); g && g->type == type) g->Show();
}

void GuideController::Done(Guide::Type type) {
    Refresh();
    for (const auto& ref : guides)
        if (Guide* g = ref.get(); g && g->type == type) g->Done();
}

// The first live panel of the kind decides; later ones are not looked at.
bool GuideController::IsShowing(Guide::Type type) const {
    for (const auto& ref : guides)
        if (Guide* g = ref.get(); g && g->type == type) {
            auto* c = g->content.get();
            return c && c->activeSelf();
        }
    return false;
}

bool GuideController::IsWaiting(Guide::Type type) const {
    for (const auto& ref : guides)
        if (Guide* g = ref.get(); g && g->type == type) return g->waiting();
    return false;
}

}  // namespace level
