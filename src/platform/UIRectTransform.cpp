/*
 * Computes a node's box from its parent's box, and answers size and screen queries by rebuilding
 * the node's frame on each call.
 */
#include "platform/UIRectTransform.h"

namespace platform {

UIRect RectTransform::Layout(const UIRect& parent) const {
    Vector2 ps = parent.size();
    Vector2 aMin{parent.min.x + anchorMin.x * ps.x, parent.min.y + anchorMin.y * ps.y};
    Vector2 aMax{parent.min.x + anchorMax.x * ps.x, parent.min.y + anchorMax.y * ps.y};
    Vector2 size{aMax.x - aMin.x + sizeDelta.x, aMax.y - aMin.y + sizeDelta.y};
    // The pivot point is placed first and the box built around it. In a parent 0..200 wide, the
    // default anchors, pivot and size give p 100 and a box 50..150.
    Vector2 p{aMin.x + (aMax.x - aMin.x) * pivot.x + anchoredPosition.x,
              aMin.y + (aMax.y - aMin.y) * pivot.y + anchoredPosition.y};
    UIRect r;
    r.min = {p.x - size.x * pivot.x, p.y - size.y * pivot.y};
    r.max = {r.min.x + size.x, r.min.y + size.y};
    return r;
}

Vector2 RectTransform::rectSize() const { return FrameOf(gameObject()).rect.size(); }

ScreenRect RectTransform::screenRect() const { return FrameOf(gameObject()).Screen(); }

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {};
    sizeDelta = {};
}

}  // namespace platform
