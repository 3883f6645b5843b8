#include "platform/Sprite.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/Render.h"

namespace platform {

namespace {

// Where a renderer lands on screen this frame, with its animated look on top.
struct Placement {
    Vector2 center;
    Vector3 scale;
    float rotation;  // degrees clockwise on screen
    float depth;
    float pixelsPerUnit;
};

// An upright picture ignores its object's turn, so it is not worked out.
Placement Place(const Renderer& r, bool turned) {
    const Transform& t = r.transform();
    const RenderSystem::Camera& camera = r.engine().render().frameCamera();
    Vector3 world = t.position() + r.look.offset;
    // The world turns counter-clockwise with y up; the screen's angle is clockwise with y down.
    float worldAngle = turned ? t.eulerZ() + r.look.rotation : 0;
    return {camera.ToScreen(world), Vector3::Scale(t.lossyScale(), r.look.scale), -worldAngle, world.z,
            camera.pixelsPerUnit};
}

Color Tinted(Color c, Color tint) { return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}; }

}  // namespace

PictureId Renderer::PictureNumber(const std::string& name) {
    if (name != numberedName_) {
        numberedName_ = name;
        number_ = Pictures::Id(name);
        if (number_ != kNoPicture && !Pictures::Known(number_)) engine().render().ReportMissingPicture(name);
    }
    return number_;
}

void SpriteRenderer::Draw(DrawList& list) {
    const std::string& picture = look.frame.empty() ? sprite : look.frame;
    if (picture.empty()) return;
    Placement p = Place(*this, !upright);
    DrawItem item;
    item.picture = PictureNumber(picture);
    item.center = p.center;
    item.size = {std::fabs(size.x * p.scale.x) * p.pixelsPerUnit, std::fabs(size.y * p.scale.y) * p.pixelsPerUnit};
    if (cover && item.size.x > 0 && item.size.y > 0) {
        // Grown evenly about its centre until no edge of the screen shows past it.
        const Vector2 screen = list.screen;
        // A pixel over on each side, so cutting to whole pixels leaves no edge line bare.
        const float k = std::max({1.0f, (2 * std::max(p.center.x, screen.x - p.center.x) + 2) / item.size.x,
                                  (2 * std::max(p.center.y, screen.y - p.center.y) + 2) / item.size.y});
        item.size = {item.size.x * k, item.size.y * k};
    }
    item.rotation = upright ? -look.rotation : p.rotation;
    item.color = Tinted(color, look.tint);
    // Mirroring swaps the picture's edges; a negative scale mirrors as well.
    if (flipX != (size.x * p.scale.x < 0)) std::swap(item.u0, item.u1);
    if (size.y * p.scale.y < 0) std::swap(item.v0, item.v1);
    item.order = sortingOrder;
    item.depth = p.depth;
    item.objectId = gameObject().id();
    list.Add(item);
}

void SpriteRenderer::DumpState(nlohmann::json& out) const {
    out["sprite"] = look.frame.empty() ? sprite : look.frame;
    out["sortingOrder"] = sortingOrder;
}

void TextMesh::Draw(DrawList& list) {
    if (text.empty()) return;
    Placement p = Place(*this, true);
    DrawItem item;
    item.kind = DrawItem::Kind::Text;
    item.fontSize = fontSize * std::fabs(p.scale.y) * p.pixelsPerUnit;
    item.align = alignment;
    item.center = p.center;
    // No width: the text is laid out around its anchor point.
    item.size = {0, item.fontSize};
    item.rotation = p.rotation;
    item.color = Tinted(color, look.tint);
    item.order = sortingOrder;
    item.depth = p.depth;
    item.objectId = gameObject().id();
    item.font = font;
    if (outline > 0 && outlineColor.a > 0) {
        DrawItem rim = item;
        rim.outline = outline * std::fabs(p.scale.y) * p.pixelsPerUnit;
        rim.color = Tinted(outlineColor, look.tint);
        list.AddText(rim, text);
    }
    list.AddText(item, text);
}

void TextMesh::DumpState(nlohmann::json& out) const { out["text"] = text; }

}  // namespace platform
