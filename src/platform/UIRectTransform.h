#pragma once
// The layout box of an interface node, relative to its parent's box (a canvas is the
// whole screen). Canvas pixels, y up: anchor (0, 0) is the parent's bottom-left corner.
#include "platform/DrawList.h"
#include "platform/GameObject.h"
#include "platform/UILayout.h"

namespace platform {

class RectTransform : public Component {
public:
    static constexpr uint16_t kKind = kind::RectTransform;
    using KindClass = RectTransform;
    RectTransform() {
        MarkKind(kKind);
        MarkQuiet(typeid(RectTransform));
    }
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    // The pivot's offset from the anchor point (the pivot-weighted spot between the anchors).
    Vector2 anchoredPosition{};
    // The size beyond the anchors' span; the whole size for point anchors.
    Vector2 sizeDelta{100, 100};
    // Set (0 and up, layout units) on a node whose children stay within its box grown by
    // this much: when that grown box is wholly outside the mask clipping it, the walk skips
    // the node and its children, drawing and hit tests alike. Negative: always walked.
    float cullMargin = -1;

    // This box inside a parent box.
    UIRect Layout(const UIRect& parent) const;
    // This box's size in its own layout units.
    Vector2 rectSize() const;
    // Where it is on screen now, pressed feedback left out.
    ScreenRect screenRect() const;
    // Makes the box fill its parent exactly.
    void Stretch();
};

}  // namespace platform
