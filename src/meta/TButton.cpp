/*
 * Flips a two-state button on a click and shows the matching picture, after the base class has
 * handled the click.
 */
#include "meta/TButton.h"

#include <nlohmann/json.hpp>

namespace meta {

void TButton::Awake() {
    MyButton::Awake();
    if (!image)
        if (auto* i = GetComponent<platform::UIImage>()) image = i->Self<platform::UIImage>();
}

void TButton::OnClick() {
    MyButton::OnClick();
    isOn = !isOn;
    ShowState();
}

void TButton::ShowState() {
    const std::string& sprite = isOn ? on : off;
    // An empty sprite name leaves the current picture in place.
    if (auto* i = image.get(); i && !sprite.empty()) i->sprite = sprite;
}

void TButton::DumpState(nlohmann::json& out) const { out["isOn"] = isOn; }

}  // namespace meta
