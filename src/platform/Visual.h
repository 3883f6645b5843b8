#pragma once
// The base of everything that draws. Animation stand-ins change `look` on top of the
// transform, so any drawn object can be animated without knowing how it is drawn.
#include <string>

#include "platform/DrawList.h"
#include "platform/GameObject.h"
#include "platform/Registry.h"

namespace platform {

// Text alignment by name in content files.
template <>
struct EnumNames<TextAlign> {
    static constexpr bool defined = true;
    static constexpr std::pair<const char*, TextAlign> values[] = {
        {"left", TextAlign::Left}, {"center", TextAlign::Center}, {"right", TextAlign::Right}};
};

// Font faces by name in content files.
template <>
struct EnumNames<FontFace> {
    static constexpr bool defined = true;
    static constexpr std::pair<const char*, FontFace> values[] = {{"text", FontFace::Text}, {"display", FontFace::Display}};
};


struct AnimatedLook {
    Vector3 offset{};              // world units, added to the position
    Vector3 scale{1, 1, 1};        // multiplies the transform's scale
    float rotation = 0;            // degrees about z, added
    Color tint = Color::White();   // multiplies the colour
    std::string frame;             // when set, drawn instead of the renderer's picture
};

class Renderer : public Component {
public:
    static constexpr uint16_t kKind = kind::Renderer;
    using KindClass = Renderer;
    Renderer() { MarkKind(kKind); }
    int sortingOrder = 0;
    Color color = Color::White();
    AnimatedLook look;
    // Adds this frame's items; called for active, enabled renderers only.
    virtual void Draw(DrawList& list) = 0;
    Renderer* AsRenderer() override { return this; }

protected:
    // The picture's number, looked up again only when the name changes; a name the
    // library lacks is reported once.
    PictureId PictureNumber(const std::string& name);

private:
    std::string numberedName_;
    PictureId number_ = kNoPicture;
};

}  // namespace platform
