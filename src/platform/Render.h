#pragma once
// World drawing: the camera, the frame's draw list and screenshots.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/DrawList.h"
#include "platform/Math.h"
#include "platform/Pictures.h"
#include "platform/Registry.h"

namespace platform {

class Engine;
class Renderer;
namespace sdl {
class FontCache;
struct FontFiles;
}

class RenderSystem {
public:
    explicit RenderSystem(Engine& engine);
    ~RenderSystem();
    static void RegisterTypes(ComponentRegistry& registry);

    // The orthographic camera looks at the board's x-y plane; orthographicSize is half
    // the visible height in world units.
    Vector3 cameraPosition{0, 0, -10};
    float orthographicSize = 6.4f;
    Color background{0.08f, 0.10f, 0.16f, 1};
    Vector3 ScreenToWorld(Vector2 screen) const;
    Vector2 WorldToScreen(Vector3 world) const;
    float PixelsPerUnit() const;
    // The camera as it stands, for placing many points at once; each gives exactly what
    // WorldToScreen and PixelsPerUnit would.
    struct Camera {
        Vector2 screen;
        Vector3 position;
        float pixelsPerUnit;
        Vector2 ToScreen(Vector3 world) const {
            return {screen.x / 2 + (world.x - position.x) * pixelsPerUnit, screen.y / 2 - (world.y - position.y) * pixelsPerUnit};
        }
    };
    Camera camera() const;
    // The camera of the frame being built (set by BuildFrame, for renderers' Draw).
    const Camera& frameCamera() const { return frameCamera_; }

    // Something that adds items after the world renderers, such as the interface.
    using Overlay = std::function<void(DrawList&)>;
    void AddOverlay(Overlay overlay) { overlays_.push_back(std::move(overlay)); }

    // Fills the list from every active, enabled renderer and then the overlays, sorted.
    // The result is also kept as lastFrame, which headless tests read.
    const DrawList& BuildFrame();
    const DrawList& lastFrame() const { return lastFrame_; }

    // Builds the frame and draws it without a display at the backend's screen size;
    // rgba gets width * height * 4 bytes, rows top to bottom.
    bool RenderOffscreen(std::vector<uint8_t>& rgba, std::string& why);
    // Builds and draws the current frame offscreen and writes it as PNG.
    bool SaveScreenshot(const std::string& path, std::string& why);

    // Width and height in pixels of one line of text set at that pixel size.
    Vector2 MeasureText(const std::string& text, float pixels, FontFace face = FontFace::Text);

    Pictures& pictures() { return pictures_; }
    // Logs, once per name, that a renderer asked for a picture the library lacks.
    void ReportMissingPicture(const std::string& name);
    // The text font; when it cannot be opened, text is left out with one error.
    std::string fontPath;
    // The display font (titles, buttons, the logo); when it cannot be opened, the text font
    // stands in, with one warning.
    std::string displayFontPath;
    sdl::FontFiles fontFiles() const;

private:
    Engine& engine_;
    std::vector<Overlay> overlays_;
    DrawList lastFrame_;
    DrawList building_;  // the previous frame's list, its storage reused
    // The world renderers in drawing order (objects in creation order, then each one's
    // components), kept until a component or object comes or goes.
    std::vector<Renderer*> renderers_;
    uint64_t renderersAt_ = 0;
    Camera frameCamera_{};
    Pictures pictures_;
    // Frames the screen's scale must hold before artists' pictures are drawn again at it.
    static constexpr int kSteadyFramesBeforeRescale = 15;
    float wantedScale_ = 0;
    int steadyFrames_ = 0;
    std::set<std::string, std::less<>> warnedPictures_;
    std::unique_ptr<sdl::FontCache> metrics_;  // opened on the first measurement
};

}  // namespace platform
