/*
 * Turns an object's place in the interface tree into a UIFrame: its box, the mapping to canvas and
 * screen, its tint and its clip. CanvasFrame starts the chain and ChildFrame derives each next
 * frame from the parent's, so frames must be built from the root down. FrameOf does that for a
 * single object, laying out its whole chain again on each call.
 */
#include "platform/UILayout.h"

#include <algorithm>
#include <vector>

#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/UICanvas.h"
#include "platform/UIRectTransform.h"
#include "platform/UIScrollRect.h"
#include "platform/UISelectable.h"

namespace platform {

namespace {

bool ClipsChildren(const GameObject& o) { return o.GetEnabledComponent<UIMask>() || o.GetEnabledComponent<UIScrollRect>(); }
}  // namespace

ScreenRect UIFrame::Screen() const {
    UIRect c = CanvasRect();
    // A negative scale swaps the corners, so they are sorted to keep width and height from going
    // negative.
    float x0 = std::min(c.min.x, c.max.x), x1 = std::max(c.min.x, c.max.x);
    float y0 = std::min(c.min.y, c.max.y), y1 = std::max(c.min.y, c.max.y);
    return {x0 * canvasScale, screenHeight - y1 * canvasScale, (x1 - x0) * canvasScale, (y1 - y0) * canvasScale};
}

ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // Boxes that do not meet give a zero size, not a negative one.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

UIFrame CanvasFrame(const Canvas& canvas) {
    UIFrame f;
    f.canvas = &canvas;
    f.canvasScale = canvas.scaleFactor();
    f.screenHeight = canvas.engine().backend().ScreenSize().y;
    f.rect = canvas.area();
    f.clipsChildren = ClipsChildren(canvas.gameObject());
    return f;
}

UIFrame ChildFrame(const UIFrame& parent, const GameObject& child, bool feedback) {
    // Starting from a copy hands down the canvas, scale, tint and clip; a child without a
    // RectTransform keeps the parent's box too.
    UIFrame f = parent;
    if (parent.clipsChildren) {
        ScreenRect r = parent.Screen();
        f.clip = parent.clipped ? Intersect(parent.clip, r) : r;
        f.clipped = true;
    }
    Vector2 s{1, 1};
    if (auto* rt = child.GetComponent<RectTransform>()) {
        f.rect = rt->Layout(parent.rect);
        Vector3 ls = child.transform().localScale();
        s = {ls.x, ls.y};
    }
    if (feedback)
        if (auto* sel = child.GetEnabledComponent<UISelectable>()) {
            float k = sel->FeedbackScale();
            s = {s.x * k, s.y * k};
            f.tint = Tinted(f.tint, sel->FeedbackTint());
        }
    if (s.x != 1 || s.y != 1) {
        // Scale about the box's pivot (its centre when it has no layout box of its own).
        Vector2 pivot = f.rect.center();
        if (auto* rt = child.GetComponent<RectTransform>())
            pivot = {f.rect.min.x + f.rect.size().x * rt->pivot.x, f.rect.min.y + f.rect.size().y * rt->pivot.y};
        // Chosen so that the pivot stays put. With an unscaled parent, s = 0.5 and a pivot at 100,
        // the offset is 50, and 50 + 0.5 * 100 is 100 again.
        f.offset = {parent.offset.x + parent.scale.x * (1 - s.x) * pivot.x,
                    parent.offset.y + parent.scale.y * (1 - s.y) * pivot.y};
        f.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
    }
    // Replaces the flag copied from the parent, which has already been turned into the clip above.
    f.clipsChildren = ClipsChildren(child);
    return f;
}

UIFrame FrameOf(const GameObject& obj, bool feedback) {
    std::vector<const GameObject*> chain;
    const GameObject* at = &obj;
    const Canvas* canvas = nullptr;
    for (; at; at = at->parent()) {
        // Stops at the nearest enabled canvas and leaves it out of the chain, since CanvasFrame
        // covers it.
        if ((canvas = at->GetEnabledComponent<Canvas>())) break;
        chain.push_back(at);
    }
    UIFrame f;
    if (canvas) {
        f = CanvasFrame(*canvas);
    } else {
        // Not under a canvas: lay out against the bare screen.
        Vector2 screen = obj.engine().backend().ScreenSize();
        // canvasScale stays 1 here, so one layout unit is one screen pixel.
        f.rect = {{0, 0}, screen};
        f.screenHeight = screen.y;
    }
    // The chain was gathered from the object upwards, so it is walked in reverse to give each
    // child its parent's finished frame.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) f = ChildFrame(f, **it, feedback);
    return f;
}

}  // namespace platform
