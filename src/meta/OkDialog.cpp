/*
 * Runs the caller's onOkClick handler, when one is set, before closing the dialog.
 */
#include "meta/OkDialog.h"

namespace meta {

void OkDialog::Start() {
    Dialog::Start();
    OnClick(okButton, &OkDialog::OnOkClick);
}

void OkDialog::OnOkClick() {
    PlayButtonSound();
    if (onOkClick) onOkClick();
    PlayButtonSound();
    Close();
}

}  // namespace meta
