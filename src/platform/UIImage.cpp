#include "platform/UIImage.h"

#include <nlohmann/json.hpp>

namespace platform {

void UIImage::DrawUI(DrawList& list, const UIFrame& frame, int layer) {
    float f = Mathf::Clamp01(fillAmount);
    if (f <= 0) return;
    DrawItem item = BaseItem(frame, layer);
    item.picture = PictureNumber(look.frame.empty() ? sprite : look.frame);
    if (keepCorners) item.sliceSize = -1;
    if (f < 1) {
        // Crop both the box and the picture so the shown part is not squashed.
        float left = item.center.x - item.size.x / 2, top = item.center.y - item.size.y / 2;
        float w = item.size.x, h = item.size.y;
        if (fillMethod == FillMethod::Horizontal) {
            if (fillOrigin == 0) {
                item.u1 = f;
            } else {
                left += w * (1 - f);
                item.u0 = 1 - f;
            }
            w *= f;
        } else {
            // Picture rows run top to bottom, like the screen.
            if (fillOrigin == 0) {
                top += h * (1 - f);
                item.v0 = 1 - f;
            } else {
                item.v1 = f;
            }
            h *= f;
        }
        item.center = {left + w / 2, top + h / 2};
        item.size = {w, h};
    }
    list.Add(item);
}

void UIImage::DumpState(nlohmann::json& out) const { out["fillAmount"] = fillAmount; }

}  // namespace platform
