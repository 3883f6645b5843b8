#include "platform/Render.h"

#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/UI.h"
#include "platform/Visual.h"

namespace platform {

void RenderSystem::RegisterTypes(ComponentRegistry& registry) { RegisterUITypes(registry); }

Vector3 RenderSystem::ScreenToWorld(Vector2 screen) const {
    Vector2 size = engine_.backend().ScreenSize();
    float unitsPerPixel = 2 * orthographicSize / size.y;
    return {cameraPosition.x + (screen.x - size.x / 2) * unitsPerPixel,
            cameraPosition.y - (screen.y - size.y / 2) * unitsPerPixel, 0};
}

float RenderSystem::PixelsPerUnit() const {
    return engine_.backend().ScreenSize().y / (2 * orthographicSize);
}

const DrawList& RenderSystem::BuildFrame() {
    DrawList list;
    list.screen = engine_.backend().ScreenSize();
    list.background = background;
    for (GameObject* o : engine_.AllObjects()) {
        if (!o->activeInHierarchy()) continue;
        for (Renderer* r : o->GetComponents<Renderer>())
            if (r->enabled()) r->Draw(list);
    }
    for (auto& overlay : overlays_) overlay(list);
    list.Sort();
    lastFrame_ = std::move(list);
    return lastFrame_;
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
