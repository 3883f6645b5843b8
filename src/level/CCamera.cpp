/*
 * Derives the camera's orthographic size and the board's half extents from the design sizes and
 * the screen's shape. Awake sets the aspect limits, then Fit reads the screen, lets FitTo do the
 * arithmetic, passes the size to the renderer and raises the event. Update fits again when the
 * screen size changes.
 */
#include "level/CCamera.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/Registry.h"
#include "platform/Render.h"

namespace level {

namespace {
constexpr float kPixelsPerHalfUnit = 200;
}

void CCamera::Awake() {
    matchWidth = minWidth == maxWidth;
    // Aspect is height over width in portrait and width over height in landscape. The default
    // sizes give limits of 1280/720 = 1.78 and 1560/720 = 2.17. They must be set before Fit, which
    // clamps to them.
    if (!landscape) {
        minAspect = minHeight / std::max(minWidth, maxWidth);
        maxAspect = maxHeight / std::min(minWidth, maxWidth);
    } else {
        minAspect = minWidth / std::min(minHeight, maxHeight);
        maxAspect = maxWidth / std::max(minHeight, maxHeight);
    }
    Fit();
}

void CCamera::Update() {
    platform::Vector2 screen = engine().backend().ScreenSize();
    if (static_cast<int>(screen.x) != screenWidth || static_cast<int>(screen.y) != screenHeight) Fit();
}

float CCamera::PortraitOrthographicSize(float minWidth, float minHeight, float maxWidth, float maxHeight, float aspect) {
    CCamera c;
    c.minWidth = minWidth;
    c.minHeight = minHeight;
    c.maxWidth = maxWidth;
    c.maxHeight = maxHeight;
    c.matchWidth = minWidth == maxWidth;
    c.minAspect = minHeight / std::max(minWidth, maxWidth);
    c.maxAspect = maxHeight / std::min(minWidth, maxWidth);
    // A screen 1 wide and aspect high has just that ratio, and the size depends on nothing else
    // about the screen. Awake never runs on this temporary, so the limits are set by hand above.
    c.FitTo(1, aspect);
    return c.orthographicSize;
}

void CCamera::Fit() {
    platform::Vector2 screen = engine().backend().ScreenSize();
    screenWidth = static_cast<int>(screen.x);
    screenHeight = static_cast<int>(screen.y);
    // A window shrunk to nothing keeps the last fit.
    if (screenWidth <= 0 || screenHeight <= 0) return;
    FitTo(static_cast<float>(screenWidth), static_cast<float>(screenHeight));
    // The render maps the visible height to 2 * orthographicSize world units.
    engine().render().orthographicSize = orthographicSize;
    // Raised last, so handlers find the new extents and the renderer already updated.
    if (!onScreenSizeChanged.empty()) onScreenSizeChanged();
}

void CCamera::FitTo(float w, float h) {
    aspect = landscape ? w / h : h / w;
    // Unordered design sizes would make the clamp undefined; the lower bound wins then.
    const float a = std::clamp(aspect, minAspect, std::max(minAspect, maxAspect));
    if (!landscape) {
        if (matchWidth) {
            width = minWidth / kPixelsPerHalfUnit;
            height = a * width;
        } else {
            height = minHeight / kPixelsPerHalfUnit;
            width = height / a;
        }
        // The board's extents use the clamped aspect, the camera the real one. With the default
        // sizes a 1080 x 2400 screen has aspect 2.22, above 2.17: width is 3.6, height 7.8, and
        // the size grows to 2.22 * 3.6 = 8 to keep the full width in view. At aspect 1.33 the size
        // stays at 6.4 and more shows at the sides.
        orthographicSize = aspect < maxAspect ? height : aspect * width;
    } else {
        if (matchWidth) {
            width = minWidth / kPixelsPerHalfUnit;
            height = width / a;
        } else {
            height = minHeight / kPixelsPerHalfUnit;
            width = a * height;
        }
        // On a screen narrower than the lower limit the size grows until the whole design width
        // fits.
        orthographicSize = aspect < minAspect ? width / aspect : height;
    }
    virtualHeight = orthographicSize * kPixelsPerHalfUnit;
    virtualWidth = landscape ? virtualHeight * aspect : virtualHeight / aspect;
}

void CCamera::DumpState(nlohmann::json& out) const {
    out["screenWidth"] = screenWidth;
    out["screenHeight"] = screenHeight;
    out["width"] = width;
    out["height"] = height;
    out["orthographicSize"] = orthographicSize;
}

void UICamera::Awake() {
    // Set first, so the instance is there when the base Awake raises onScreenSizeChanged.
    SetInstance();
    CCamera::Awake();
}

void UICamera::OnDestroy() {
    ClearInstance();
}

void RegisterCameraTypes(platform::ComponentRegistry& registry) {
    registry.Register<CCamera>("CCamera")
        .Field("landscape", &CCamera::landscape)
        .Field("minWidth", &CCamera::minWidth)
        .Field("minHeight", &CCamera::minHeight)
        .Field("maxWidth", &CCamera::maxWidth)
        .Field("maxHeight", &CCamera::maxHeight);
    // CCamera has to be registered before this, since the result of Find is dereferenced.
    registry.Register<UICamera>("UICamera").Inherit(*registry.Find<CCamera>());
}

}  // namespace level
