#pragma once
// A button that calls a registered method by name on another object (the map's shop
// button calls MapController.OpenShop).
#include <string>

#include "meta/MyButton.h"

namespace meta {

class ButtonMessage : public MyButton {
public:
    platform::Ref<platform::GameObject> target;  // this object when unset
    std::string method;

    void OnClick() override;
};

}  // namespace meta
