/*
 * A click asks the DialogController, when one exists, to show the pause dialog with
 * REPLACE_CURRENT.
 */
#include "meta/ButtonPause.h"

#include "meta/DialogController.h"

namespace meta {

void ButtonPause::OnClick() {
    MyButton::OnClick();
    if (DialogController::instance) DialogController::instance->ShowDialog(DialogType::Pause, DialogShow::REPLACE_CURRENT);
}

}  // namespace meta
