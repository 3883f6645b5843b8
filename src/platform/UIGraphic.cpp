#include "platform/UIGraphic.h"

namespace platform {

DrawItem UIGraphic::BaseItem(const UIFrame& frame, int layer) const {
    ScreenRect r = frame.Screen();
    DrawItem item;
    // The look's offset is in canvas pixels here, y up like the layout.
    Vector2 ppu{frame.canvasScale, frame.canvasScale};
    item.center = {r.x + r.w / 2 + look.offset.x * ppu.x, r.y + r.h / 2 - look.offset.y * ppu.y};
    item.size = {r.w * look.scale.x, r.h * look.scale.y};
    item.rotation = -look.rotation;  // the look turns counter-clockwise, the screen clockwise
    item.color = Tinted(Tinted(color, look.tint), frame.tint);
    item.clipped = frame.clipped;
    item.clip = frame.clip;
    item.layer = layer;
    item.objectId = gameObject().id();
    return item;
}

}  // namespace platform
