/*
 * Works out how many screen pixels a canvas pixel covers and which part of the screen the canvas
 * lays out in. Both size() and area() divide screen pixels by scaleFactor(). Nothing is cached, so
 * a changed screen or field shows at the next call.
 */
#include "platform/UICanvas.h"

#include <algorithm>
#include <cmath>

#include "platform/Backend.h"
#include "platform/Engine.h"

namespace platform {

float Canvas::scaleFactor() const {
    Vector2 screen = engine().backend().ScreenSize();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    if (expand) return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending in log space keeps a half match fair to both axes.
    float lw = std::log(screen.x / referenceResolution.x);
    // At m = 0.5, ratios 2 and 0.5 give exp(0) = 1, where a plain average would give 1.25.
    float lh = std::log(screen.y / referenceResolution.y);
    return std::exp(lw + (lh - lw) * m);
}

Vector2 Canvas::size() const {
    Vector2 screen = engine().backend().ScreenSize();
    float s = scaleFactor();
    return {screen.x / s, screen.y / s};
}

}  // namespace platform

namespace platform {

UIRect Canvas::area() const {
    const Vector2 screen = engine().backend().ScreenSize();
    const float s = scaleFactor();
    if (!safeArea || s <= 0) return {{0, 0}, size()};
    const ScreenInsets in = engine().backend().SafeArea();
    // Screen pixels, y down.
    float x0 = std::max(0.0f, in.left), x1 = std::max(x0, screen.x - std::max(0.0f, in.right));
    float y0 = std::max(0.0f, in.top), y1 = std::max(y0, screen.y - std::max(0.0f, in.bottom));
    // With no insets, 1600x1000 at widest 0.75 keeps a 750 pixel column, x 425 to 1175.
    if (widest > 0 && x1 - x0 > widest * (y1 - y0)) {
        const float middle = (x0 + x1) / 2, half = widest * (y1 - y0) / 2;
        x0 = middle - half;
        x1 = middle + half;
    }
    // Flips y: the lower screen edge y1 becomes min.y.
    return {{x0 / s, (screen.y - y1) / s}, {x1 / s, (screen.y - y0) / s}};
}

}  // namespace platform
