/*
 * Declares a dialog that takes an optional callback for each answer; a subclass can override the
 * handlers to change what an answer does.
 */
#pragma once
// A question with two answers.
#include <functional>

#include "meta/Dialog.h"

namespace meta {

class YesNoDialog : public Dialog {
public:
    std::function<void()> onYesClick;
    std::function<void()> onNoClick;
    platform::Ref<platform::UIButton> yesButton;
    platform::Ref<platform::UIButton> noButton;

    virtual void OnYesClick();
    virtual void OnNoClick();

    void Start() override;
};

}  // namespace meta
