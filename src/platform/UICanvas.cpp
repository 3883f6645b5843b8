/*
 * Works out how much a canvas laid out for its reference resolution is scaled on the current
 * screen, and the canvas area that results.
 */
#include "platform/UICanvas.h"

#include <algorithm>
#include <cmath>

#include "platform/Backend.h"
#include "platform/Engine.h"

namespace platform {

float Canvas::scaleFactor() const {
    Vector2 screen = engine().backend().ScreenSize();
    // Keeps zero and negative sizes away from the divisions and logarithms below.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending in log space keeps a half match fair to both axes.
    float lw = std::log(screen.x / referenceResolution.x);
    float lh = std::log(screen.y / referenceResolution.y);
    // With a width ratio of 2, a height ratio of 1 and m = 0.5 this gives the square root of 2,
    // about 1.41.
    return std::exp(lw + (lh - lw) * m);
}

Vector2 Canvas::size() const {
    Vector2 screen = engine().backend().ScreenSize();
    float s = scaleFactor();
    return {screen.x / s, screen.y / s};
}

}  // namespace platform
