#pragma once
// Where interface nodes sit. Layout works in canvas pixels with the origin at the
// canvas's bottom-left and y up, like the board; the screen is y down.
#include "platform/DrawList.h"
#include "platform/Math.h"

namespace platform {

class Canvas;
class GameObject;

struct UIRect {
    Vector2 min{}, max{};
    Vector2 size() const { return {max.x - min.x, max.y - min.y}; }
    Vector2 center() const { return {(min.x + max.x) / 2, (min.y + max.y) / 2}; }
};

// One node of an interface tree as the walk sees it.
struct UIFrame {
    const Canvas* canvas = nullptr;  // none for a node that is not under a canvas
    UIRect rect;                     // in the node's own layout space
    // Maps the node's layout space to canvas space: p -> offset + scale * p. Scale comes
    // from the transforms' scales and the buttons' pressed feedback.
    Vector2 offset{}, scale{1, 1};
    float canvasScale = 1;  // screen pixels per canvas pixel
    float screenHeight = 0;
    Color tint = Color::White();
    bool clipped = false;  // true when an ancestor clips this node
    ScreenRect clip;
    bool clipsChildren = false;

    Vector2 ToCanvas(Vector2 p) const { return {offset.x + scale.x * p.x, offset.y + scale.y * p.y}; }
    UIRect CanvasRect() const { return {ToCanvas(rect.min), ToCanvas(rect.max)}; }
    ScreenRect Screen() const;
    // Screen pixels per layout unit of this node.
    Vector2 PixelsPerUnit() const { return {scale.x * canvasScale, scale.y * canvasScale}; }
};

// The frame of a canvas: its whole reference area, scaled to the screen.
UIFrame CanvasFrame(const Canvas& canvas);
// The frame of a child inside its parent's frame. With feedback, pressed buttons shrink
// and tint their subtree; raycasts leave feedback out so a press cannot miss itself.
UIFrame ChildFrame(const UIFrame& parent, const GameObject& child, bool feedback);
// The frame of any object, found by walking up to its canvas (or the whole screen).
UIFrame FrameOf(const GameObject& obj, bool feedback = false);

ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b);

// Component-wise colour product, for tints.
inline Color Tinted(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace platform
