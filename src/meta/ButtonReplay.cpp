/*
 * A click reloads the current scene, either at once or from the callback of a confirmation dialog.
 */
#include "meta/ButtonReplay.h"

#include "meta/CUtils.h"
#include "meta/DialogController.h"

namespace meta {

void ButtonReplay::OnClick() {
    MyButton::OnClick();
    if (showConfirmDialog && DialogController::instance) {
        // Copied by value so the callback does not depend on this button still existing.
        bool fade = useScreenFader;
        DialogController::instance->ShowYesNoDialog("", CONFIRM_MESSAGE, [fade] { CUtils::ReloadScene(fade); }, nullptr,
                                                    DialogShow::STACK);
        return;
    }
    Replay();
}

void ButtonReplay::Replay() const { CUtils::ReloadScene(useScreenFader); }

}  // namespace meta
