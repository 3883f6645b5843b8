#pragma once
// Opens a dialog of the scene by type.
#include "meta/DialogType.h"
#include "meta/MyButton.h"

namespace meta {

class ButtonOpenDialog : public MyButton {
public:
    DialogType dialogType = DialogType::Settings;
    DialogShow dialogShow = DialogShow::DONT_SHOW_IF_OTHERS_SHOWING;

    void OnClick() override;
};

}  // namespace meta
