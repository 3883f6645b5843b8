#pragma once
#include <string>

#include "platform/Math.h"
#include "platform/Registry.h"

namespace platform {

class Engine;

class RenderSystem {
public:
    explicit RenderSystem(Engine& engine) : engine_(engine) {}
    static void RegisterTypes(ComponentRegistry& registry);

    // The orthographic camera looks at the board's x-y plane; orthographicSize is half
    // the visible height in world units.
    Vector3 cameraPosition{0, 0, -10};
    float orthographicSize = 6.4f;
    Vector3 ScreenToWorld(Vector2 screen) const;
    Vector2 WorldToScreen(Vector3 world) const;
    // Draws the current frame offscreen and writes it as PNG.
    bool SaveScreenshot(const std::string& path, std::string& why);

private:
    Engine& engine_;
};

}  // namespace platform
