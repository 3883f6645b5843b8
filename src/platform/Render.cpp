#include "platform/Render.h"

#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/UI.h"

namespace platform {

void RenderSystem::RegisterTypes(ComponentRegistry& registry) { RegisterUITypes(registry); }

Vector3 RenderSystem::ScreenToWorld(Vector2 screen) const {
    Vector2 size = engine_.backend().ScreenSize();
    float unitsPerPixel = 2 * orthographicSize / size.y;
    return {cameraPosition.x + (screen.x - size.x / 2) * unitsPerPixel,
            cameraPosition.y - (screen.y - size.y / 2) * unitsPerPixel, 0};
}

Vector2 RenderSystem::WorldToScreen(Vector3 world) const {
    Vector2 size = engine_.backend().ScreenSize();
    float pixelsPerUnit = size.y / (2 * orthographicSize);
    return {size.x / 2 + (world.x - cameraPosition.x) * pixelsPerUnit,
            size.y / 2 - (world.y - cameraPosition.y) * pixelsPerUnit};
}

bool RenderSystem::SaveScreenshot(const std::string&, std::string& why) {
    why = "screenshots are not built yet";
    return false;
}

}  // namespace platform
