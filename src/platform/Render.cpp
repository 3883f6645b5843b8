/*
 * Maps points between world units and screen pixels, and gathers the scene's renderers and
 * overlays into one sorted draw list. BuildFrame is the centre: it refreshes its cached renderer
 * list, fixes the screen size, picture scale and camera for the frame, lets each active renderer
 * add its items, then the overlays, and sorts the result. The offscreen and screenshot paths call
 * BuildFrame themselves, so taking a picture also replaces lastFrame_.
 */
#include "platform/Render.h"

#include <algorithm>
#include <cmath>

#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/Particles.h"
#include "platform/Sprite.h"
#include "platform/UI.h"
#include "platform/Visual.h"
#include "platform/sdl/FontCache.h"
#include "platform/sdl/Offscreen.h"

namespace platform {

RenderSystem::RenderSystem(Engine& engine)
    : fontPath(MARBLECHAIN_FONT_TEXT), displayFontPath(MARBLECHAIN_FONT_DISPLAY), engine_(engine) {}
// Defined here because the header only forward-declares FontCache, and destroying metrics_ needs
// the complete type.
RenderSystem::~RenderSystem() = default;

sdl::FontFiles RenderSystem::fontFiles() const { return {fontPath, displayFontPath}; }

Vector2 RenderSystem::MeasureText(const std::string& text, float pixels, FontFace face) {
    // The font paths are read once, at the first measurement; changing them later does not rebuild
    // this cache.
    if (!metrics_) metrics_ = std::make_unique<sdl::FontCache>(fontFiles(), engine_.log());
    // Sizes round to whole pixels and never drop below 1, so 0.3 measures as 1.
    return metrics_->Measure(text, std::max(1, static_cast<int>(std::lround(pixels))), face);
}

void RenderSystem::RegisterTypes(ComponentRegistry& registry) {
    RegisterUITypes(registry);
    // The quoted names are what content files use, so renaming one breaks the files that name it.
    registry.Register<ParticleBurst>("ParticleBurst")
        .Field("sprite", &ParticleBurst::sprite)
        .Field("count", &ParticleBurst::count)
        .Field("speed", &ParticleBurst::speed)
        .Field("life", &ParticleBurst::life)
        .Field("size", &ParticleBurst::size)
        .Field("gravity", &ParticleBurst::gravity)
        .Field("drag", &ParticleBurst::drag)
        .Field("colors", &ParticleBurst::colors)
        .Field("color", &ParticleBurst::color)
        .Field("sortingOrder", &ParticleBurst::sortingOrder)
        .Field("seed", &ParticleBurst::seed);
    registry.Register<SpriteRenderer>("SpriteRenderer")
        .Field("sprite", &SpriteRenderer::sprite)
        .Field("size", &SpriteRenderer::size)
        .Field("color", &SpriteRenderer::color)
        .Field("sortingOrder", &SpriteRenderer::sortingOrder)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("upright", &SpriteRenderer::upright)
        .Field("cover", &SpriteRenderer::cover);
    registry.Register<TextMesh>("TextMesh")
        .Field("text", &TextMesh::text)
        .Field("fontSize", &TextMesh::fontSize)
        .Field("color", &TextMesh::color)
        .Field("alignment", &TextMesh::alignment)
        .Field("font", &TextMesh::font)
        .Field("outline", &TextMesh::outline)
        .Field("outlineColor", &TextMesh::outlineColor)
        .Field("sortingOrder", &TextMesh::sortingOrder);
}

Vector3 RenderSystem::ScreenToWorld(Vector2 screen) const {
    Vector2 size = engine_.backend().ScreenSize();
    // Half the height spans orthographicSize units: at 6.4 and 1280 pixels, one pixel is 0.01
    // units. With a 720 x 1280 screen and the camera at the origin, pixel (460, 540) gives (1, 1,
    // 0); y is subtracted because screen rows grow downwards.
    float unitsPerPixel = 2 * orthographicSize / size.y;
    return {cameraPosition.x + (screen.x - size.x / 2) * unitsPerPixel,
            cameraPosition.y - (screen.y - size.y / 2) * unitsPerPixel, 0};
}

float RenderSystem::PixelsPerUnit() const {
    return engine_.backend().ScreenSize().y / (2 * orthographicSize);
}

RenderSystem::Camera RenderSystem::camera() const {
    Vector2 size = engine_.backend().ScreenSize();
    return {size, cameraPosition, size.y / (2 * orthographicSize)};
}

const DrawList& RenderSystem::BuildFrame() {
    // The list holds raw pointers, so it stays valid only if the engine's change count moves
    // whenever a component comes or goes.
    if (renderersAt_ != engine_.componentChanges()) {
        renderers_.clear();
        for (GameObject* o : engine_.liveObjects()) {
            if (!(o->kinds() & kind::Renderer)) continue;
            // Interface graphics draw in the canvas walk, never here.
            for (const auto& c : o->components())
                if ((c->kinds() & (kind::Renderer | kind::UIGraphic)) == kind::Renderer)
                    renderers_.push_back(static_cast<Renderer*>(c.get()));
        }
        renderersAt_ = engine_.componentChanges();
    }
    DrawList& list = building_;
    list.items.clear();
    list.texts.clear();
    list.screen = engine_.backend().ScreenSize();
    // Artists' pictures are drawn for the reference screen (720 x 1280) grown to cover this
    // one. After a resize they are drawn again at the new scale once the size has held a
    // moment, so dragging a window's edge does not redraw them on every frame.
    const float scale = std::clamp(std::max(list.screen.x / 720, list.screen.y / 1280), 0.25f, 4.0f);
    // A 1440 x 1280 screen gives max(2, 1) = 2. Even a small change of scale restarts the count.
    if (scale != wantedScale_) {
        wantedScale_ = scale;
        steadyFrames_ = 0;
    }
    // Until the files are made the scale applies at once and the short circuit leaves the counter
    // alone. Afterwards the frame that changed the scale counts as the first, so the new scale
    // applies on the fifteenth.
    if (!pictures_.filesMade() || ++steadyFrames_ >= kSteadyFramesBeforeRescale) pictures_.SetScale(scale);
    list.background = background;
    // Must be set before the loop below, since renderers read it through frameCamera() while
    // drawing.
    frameCamera_ = camera();
    for (Renderer* r : renderers_) {
        const GameObject& o = r->gameObject();
        // Checked on every build because the cached list is filtered by kind alone, not by enabled
        // or active state.
        if (r->destroyed() || !r->enabled() || o.destroyed() || !o.activeInHierarchy()) continue;
        r->Draw(list);
    }
    for (auto& overlay : overlays_) overlay(list);
    // Sorting waits for the overlays so that their items are ordered together with the world's.
    list.Sort();
    // Swapping keeps both lists' storage for reuse; the returned reference shows new contents
    // after the next BuildFrame.
    std::swap(lastFrame_, building_);
    return lastFrame_;
}

void RenderSystem::ReportMissingPicture(const std::string& name) {
    if (warnedPictures_.insert(name).second)
        engine_.log().Write(LogLevel::Warning, "there is no picture named \"" + name + "\"; it is drawn as a magenta square");
}

Vector2 RenderSystem::WorldToScreen(Vector3 world) const {
    Vector2 size = engine_.backend().ScreenSize();
    float pixelsPerUnit = size.y / (2 * orthographicSize);
    return {size.x / 2 + (world.x - cameraPosition.x) * pixelsPerUnit,
            size.y / 2 - (world.y - cameraPosition.y) * pixelsPerUnit};
}

bool RenderSystem::RenderOffscreen(std::vector<uint8_t>& rgba, std::string& why) {
    return sdl::RenderOffscreen(BuildFrame(), pictures_, fontFiles(), engine_.log(), rgba, why);
}

bool RenderSystem::SaveScreenshot(const std::string& path, std::string& why) {
    std::vector<uint8_t> rgba;
    if (!RenderOffscreen(rgba, why)) return false;
    // RenderOffscreen has just rebuilt lastFrame_, so its screen size is the one the pixels were
    // drawn for.
    return sdl::WritePng(path, static_cast<int>(std::lround(lastFrame_.screen.x)),
                         static_cast<int>(std::lround(lastFrame_.screen.y)), rgba, why);
}

}  // namespace platform
