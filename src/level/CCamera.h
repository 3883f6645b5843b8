#pragma once
// Fits the orthographic camera to the screen from the design sizes, and tells the game how
// much of the board it can count on seeing: the half extents that items must land inside.
#include <nlohmann/json_fwd.hpp>

#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/ProcessState.h"

namespace platform {
class ComponentRegistry;
}

namespace level {

class CCamera : public platform::Component {
public:
    // Design sizes in pixels; 200 pixels make one world unit of half extent.
    bool landscape = false;
    float minWidth = 720, minHeight = 1280, maxWidth = 720, maxHeight = 1560;

    // Computed when fitted.
    bool matchWidth = true;
    float minAspect = 0, maxAspect = 0, aspect = 0;
    int screenWidth = 0, screenHeight = 0;
    float width = 0, height = 0;  // world units, half extents of the board in view
    float virtualWidth = 0, virtualHeight = 0;
    float orthographicSize = 0;
    platform::Event<> onScreenSizeChanged;

    // Half the visible height, in world units, that a portrait fit with these design sizes
    // gives a screen of this shape (height over width): what Fit sets the camera to.
    static float PortraitOrthographicSize(float minWidth, float minHeight, float maxWidth, float maxHeight, float aspect);

    float GetWidth() const { return width; }
    float GetHeight() const { return height; }
    // Fits again to the current screen.
    void Fit();

    void Awake() override;
    void Update() override;
    void DumpState(nlohmann::json& out) const override;

private:
    // Steps 3 to 5 of a fit for a screen of w x h pixels, without touching the engine.
    void FitTo(float w, float h);
};

// The interface camera's fitter; the drop rule reads its extents.
class UICamera : public CCamera, public platform::Singleton<UICamera> {
public:
    using platform::Singleton<UICamera>::instance;
    void Awake() override;
    void OnDestroy() override;
};

void RegisterCameraTypes(platform::ComponentRegistry& registry);

}  // namespace level
