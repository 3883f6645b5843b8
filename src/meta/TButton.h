#pragma once
// A two-state button: each click flips it and swaps its picture.
#include <string>

#include "meta/MyButton.h"
#include "platform/UIImage.h"

namespace meta {

class TButton : public MyButton {
public:
    bool isOn = true;
    std::string on;   // picture while on
    std::string off;  // picture while off
    platform::Ref<platform::UIImage> image;  // the one on this object when unset

    void OnClick() override;
    void Awake() override;
    void DumpState(nlohmann::json& out) const override;

protected:
    void ShowState();
};

}  // namespace meta
