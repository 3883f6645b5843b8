#pragma once
// A message with one button.
#include <functional>

#include "meta/Dialog.h"

namespace meta {

class OkDialog : public Dialog {
public:
    std::function<void()> onOkClick;
    platform::Ref<platform::UIButton> okButton;

    virtual void OnOkClick();

    void Start() override;
};

}  // namespace meta
