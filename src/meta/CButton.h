#pragma once
// The look of a button that can be switched off: pictures and text colour follow its
// active flag, and an inactive button cannot be pressed.
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/UIButton.h"
#include "platform/UIImage.h"
#include "platform/UIText.h"

namespace meta {

class CButton : public platform::Component {
public:
    // Parallel lists: image i shows activeSprites[i] or inactiveSprites[i].
    std::vector<platform::Ref<platform::UIImage>> images;
    std::vector<std::string> activeSprites;
    std::vector<std::string> inactiveSprites;
    platform::Color activeTextColor = platform::Color::White();
    platform::Color inActiveTextColor{0.6f, 0.6f, 0.6f, 1};
    platform::Ref<platform::UIButton> button;
    platform::Ref<platform::UIText> buttonText;
    bool isActive = true;

    void SetActiveSprite(bool active);
    void SetText(const std::string& text);
    void DumpState(nlohmann::json& out) const override;
};

}  // namespace meta
