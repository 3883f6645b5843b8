/*
 * A click forwards the configured type and show mode to the DialogController, if there is one.
 */
#include "meta/ButtonOpenDialog.h"

#include "meta/DialogController.h"

namespace meta {

void ButtonOpenDialog::OnClick() {
    MyButton::OnClick();
    if (DialogController::instance) DialogController::instance->ShowDialog(dialogType, dialogShow);
}

}  // namespace meta
