#pragma once
// A scrolling list: dragging moves the content child inside the viewport, which clips it.
// The content's ends stop at the viewport's edges; dragged past an end it follows the
// finger less and less and springs back when let go, and a fling keeps moving and slows down.
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/UILayout.h"

namespace platform {

class RectTransform;

// Clips its children to its box. A scroll rect clips its own children without one.
class UIMask : public Component {
public:
    static constexpr uint16_t kKind = kind::UIMask;
    using KindClass = UIMask;
    UIMask() {
        MarkKind(kKind);
        MarkQuiet(typeid(UIMask));
    }
};

class UIScrollRect : public Component {
public:
    static constexpr uint16_t kKind = kind::UIScrollRect;
    using KindClass = UIScrollRect;
    UIScrollRect() { MarkKind(kKind); }
    // The moving child; when unset, the first child with a RectTransform.
    Ref<RectTransform> content;
    // The visible window; when unset, this node's own box.
    Ref<RectTransform> viewport;
    bool vertical = true;
    bool horizontal = false;
    bool inertia = true;
    // The share of fling speed left after one second.
    float decelerationRate = 0.135f;
    // Dragged past an end, the content springs back when let go (false: it stops hard).
    bool elastic = false;
    // Seconds the spring takes to bring the content most of the way back.
    float elasticity = 0.1f;
    // Content at its low edges (left, bottom) that never scrolls into view, in the
    // content's own units: the near end stops this far in.
    Vector2 unreachedMin{};

    // 0..1 per axis: x 0 shows the left edge, y 1 shows the top edge.
    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 n);
    Vector2 velocity() const { return velocity_; }
    bool dragging() const { return dragging_; }

    // Pointer handling; screen pixels.
    void BeginDrag(Vector2 pointerStart);
    void Drag(Vector2 pointer, float dt);
    void EndDrag();

    void Update() override;
    void OnDisable() override;
    void DumpState(nlohmann::json& out) const override;

private:
    RectTransform* Content() const;
    UIRect ViewCanvasRect() const;
    // The content's box as far as it may be shown: less `unreachedMin`.
    UIRect ReachCanvasRect() const;
    // The move that brings the content back inside its limits (zero when it is inside).
    Vector2 OutOfBounds() const;
    // Moves the content back inside its limits; per axis, whether it had to.
    std::pair<bool, bool> Clamp();
    // Moves the content by a canvas-space distance.
    void MoveContent(Vector2 canvasDelta);
    Vector2 ContentUnitsPerCanvas() const;

    bool dragging_ = false;
    Vector2 pointerStart_{}, contentStart_{}, velocity_{};
};

}  // namespace platform
