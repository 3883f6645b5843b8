/*
 * Applies one active flag to the button's interactable state, its text colour and its pictures;
 * unset references are skipped.
 */
#include "meta/CButton.h"

#include <nlohmann/json.hpp>

namespace meta {

void CButton::SetActiveSprite(bool active) {
    isActive = active;
    if (auto* b = button.get()) b->interactable = active;
    if (auto* t = buttonText.get()) t->color = active ? activeTextColor : inActiveTextColor;
    const auto& sprites = active ? activeSprites : inactiveSprites;
    // Stops at the shorter list, so images without a matching sprite keep their picture.
    for (size_t i = 0; i < images.size() && i < sprites.size(); ++i)
        if (auto* image = images[i].get()) image->sprite = sprites[i];
}

void CButton::SetText(const std::string& text) {
    if (auto* t = buttonText.get()) t->text = text;
}

void CButton::DumpState(nlohmann::json& out) const { out["isActive"] = isActive; }

}  // namespace meta
