/*
 * Connects two buttons to their handlers; each runs its callback if set, plays the button sound,
 * then closes the dialog.
 */
#include "meta/YesNoDialog.h"

namespace meta {

void YesNoDialog::Start() {
    Dialog::Start();
    OnClick(yesButton, &YesNoDialog::OnYesClick);
    OnClick(noButton, &YesNoDialog::OnNoClick);
}

void YesNoDialog::OnYesClick() {
    if (onYesClick) onYesClick();
    PlayButtonSound();
    Close();
}

void YesNoDialog::OnNoClick() {
    if (onNoClick) onNoClick();
    PlayButtonSound();
    Close();
}

}  // namespace meta
