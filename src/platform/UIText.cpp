/*
 * Draws a label as a text item in its node's box and measures its width; empty text adds no item.
 */
#include "platform/UIText.h"

#include "platform/Engine.h"
#include "platform/Render.h"

#include <nlohmann/json.hpp>

namespace platform {

float UIText::preferredWidth() const { return engine().render().MeasureText(text, fontSize).x; }

void UIText::DrawUI(DrawList& list, const UIFrame& frame, int layer) {
    if (text.empty()) return;
    DrawItem item = BaseItem(frame, layer);
    item.kind = DrawItem::Kind::Text;
    item.align = alignment;
    // Only the vertical scale counts: size 32 at 2 pixels per unit and look scale 1.5 gives 96.
    item.fontSize = fontSize * frame.PixelsPerUnit().y * look.scale.y;
    list.AddText(item, text);
}

void UIText::DumpState(nlohmann::json& out) const { out["text"] = text; }

}  // namespace platform
