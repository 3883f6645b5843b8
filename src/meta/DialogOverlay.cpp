/*
 * Switches the dim image on and off from the controller's events. Awake starts it hidden and hooks
 * scene loads, and Start subscribes to the controller and catches up with its present state. Only
 * the image is toggled, so the component itself stays active and keeps listening.
 */
#include "meta/DialogOverlay.h"

#include <nlohmann/json.hpp>

#include "meta/DialogController.h"
#include "platform/Engine.h"

namespace meta {

void DialogOverlay::Awake() {
    if (!overlay)
        if (auto* image = GetComponent<platform::UIImage>()) overlay = image->Self<platform::UIImage>();
    SetShown(false);
    platform::Ref<DialogOverlay> self = Self<DialogOverlay>();
    engine().OnSceneLoaded([self](int) {
        if (auto* o = self.get()) o->SetShown(false);
    });
}

void DialogOverlay::Start() {
    if (auto* c = DialogController::instance) {
        // The handlers hold a reference that can go empty, so a late event after this object is
        // gone does nothing.
        platform::Ref<DialogOverlay> self = Self<DialogOverlay>();
        openedId_ = c->onDialogsOpened.Subscribe([self] {
            if (auto* o = self.get()) o->SetShown(true);
        });
        closedId_ = c->onDialogsClosed.Subscribe([self] {
            if (auto* o = self.get()) o->SetShown(false);
        });
        // A dialog shown before this first frame still gets its dim.
        SetShown(c->IsDialogShowing());
    }
}

void DialogOverlay::OnDestroy() {
    // The controller may have been destroyed first, in which case there is nothing to unsubscribe
    // from.
    if (auto* c = DialogController::instance) {
        c->onDialogsOpened.Unsubscribe(openedId_);
        c->onDialogsClosed.Unsubscribe(closedId_);
    }
}

void DialogOverlay::SetShown(bool shown) {
    if (auto* image = overlay.get()) image->SetEnabled(shown);
}

void DialogOverlay::DumpState(nlohmann::json& out) const {
    const auto* image = overlay.get();
    out["shown"] = image && image->enabled();
}

}  // namespace meta
