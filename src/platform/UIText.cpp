/*
 * Measures a label and turns it into draw items, one for the letters and, when outlined, one for
 * the rim.
 */
#include "platform/UIText.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Render.h"

#include <nlohmann/json.hpp>

namespace platform {

float UIText::preferredWidth() const {
    // The rim adds its width on both sides: text 40 wide with an outline of 3 needs 46.
    return engine().render().MeasureText(text, fontSize, font).x + 2 * std::max(0.0f, outline);
}

void UIText::DrawUI(DrawList& list, const UIFrame& frame, int layer) {
    if (text.empty()) return;
    DrawItem item = BaseItem(frame, layer);
    item.kind = DrawItem::Kind::Text;
    item.align = alignment;
    item.font = font;
    item.fontSize = fontSize * frame.PixelsPerUnit().y * look.scale.y;
    if (outline > 0 && outlineColor.a > 0) {
        // Added first, so the letters cover it; its alpha follows the label's, so both fade
        // together.
        DrawItem rim = item;
        rim.outline = outline * frame.PixelsPerUnit().y * look.scale.y;
        rim.color = Color{outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a * item.color.a};
        list.AddText(rim, text);
    }
    list.AddText(item, text);
}

void UIText::DumpState(nlohmann::json& out) const { out["text"] = text; }

}  // namespace platform
