#pragma once
// The root of an interface tree. It covers the whole screen and is drawn above the world.
#include "platform/GameObject.h"
#include "platform/Math.h"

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
    // 0 scales by width, 1 by height, between blends the two.
    float matchWidthOrHeight = 0.5f;

    // Screen pixels per canvas pixel.
    float scaleFactor() const;
    // The canvas area in canvas pixels.
    Vector2 size() const;
    // The draw layer: the world is layer 0, so order 0 sits just above it.
    int layer() const { return 1 + sortingOrder; }
};

}  // namespace platform
