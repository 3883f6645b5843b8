#pragma once
// The root of an interface tree. It covers the whole screen and is drawn above the world.
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/UILayout.h"

namespace platform {

class Canvas : public Component {
public:
    static constexpr uint16_t kKind = kind::Canvas;
    using KindClass = Canvas;
    Canvas() {
        MarkKind(kKind);
        MarkQuiet(typeid(Canvas));
    }
    // Higher orders draw on top; canvases of equal order draw in creation order.
    int sortingOrder = 0;
    // Layouts are authored for this screen and scaled to the real one.
    Vector2 referenceResolution{720, 1280};
    // The canvas grows with the screen's shape: the reference area always fits whole, and
    // a taller or wider screen gives the layout more room in that direction (scale = the
    // smaller of the two ratios). Off, the scale blends by matchWidthOrHeight.
    bool expand = true;
    // 0 scales by width, 1 by height, between blends the two.
    float matchWidthOrHeight = 0.5f;

    // A canvas of buttons keeps to the screen's safe area (clear of a notch, rounded
    // corners and gesture bars), and on a screen wider than `widest` (width over height)
    // to a centred column of that shape: the play area the game is drawn for.
    bool safeArea = false;
    float widest = 0.75f;

    // Screen pixels per canvas pixel.
    float scaleFactor() const;
    // The whole screen in canvas pixels.
    Vector2 size() const;
    // Where the canvas lays out its children, in canvas pixels (y up): the whole screen, or
    // the safe area when asked for.
    UIRect area() const;
    // The draw layer: the world is layer 0, so order 0 sits just above it.
    int layer() const { return 1 + sortingOrder; }
};

}  // namespace platform
