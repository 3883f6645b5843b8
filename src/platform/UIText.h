#pragma once
// A label drawn in its node's box.
#include <string>

#include "platform/Registry.h"
#include "platform/UIGraphic.h"

namespace platform {

class UIText : public UIGraphic {
public:
    // Labels let presses through unless asked, so a caption never blocks its button.
    UIText() {
        raycastTarget = false;
        MarkQuiet(typeid(UIText));
    }
    std::string text;
    float fontSize = 32;  // canvas pixels
    TextAlign alignment = TextAlign::Center;
    FontFace font = FontFace::Text;
    // A rim round the letters, canvas pixels wide, in outlineColor (titles and buttons).
    float outline = 0;
    Color outlineColor{0, 0, 0, 0};

    // The width in canvas pixels the text needs on one line.
    float preferredWidth() const;

    void DrawUI(DrawList& list, const UIFrame& frame, int layer) override;
    void DumpState(nlohmann::json& out) const override;
};

}  // namespace platform
