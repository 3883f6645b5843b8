#pragma once
// World renderers: a picture and a line of text placed by their object's transform.
#include <string>

#include "platform/Visual.h"
#include "platform/Registry.h"

namespace platform {

// A picture from the library, `size` world units across at scale 1, centred on the object.
class SpriteRenderer : public Renderer {
public:
    SpriteRenderer() { MarkQuiet(typeid(SpriteRenderer)); }
    std::string sprite;
    Vector2 size{1, 1};
    bool flipX = false;
    // Drawn without the object's rotation: a lit sphere keeps its highlight where the
    // light is while the marble rolls.
    bool upright = false;
    // A background: drawn grown evenly, never shrunk, until it covers the whole screen,
    // whatever the screen's shape.
    bool cover = false;
    void Draw(DrawList& list) override;
    void DumpState(nlohmann::json& out) const override;
};

// Text set in a font of `fontSize` world units (the em size); the object's position is the
// left end, middle or right end of the line, as `alignment` says.
class TextMesh : public Renderer {
public:
    TextMesh() { MarkQuiet(typeid(TextMesh)); }
    std::string text;
    float fontSize = 0.5f;
    TextAlign alignment = TextAlign::Center;
    FontFace font = FontFace::Text;
    // A rim round the letters, in world units, in outlineColor.
    float outline = 0;
    Color outlineColor{0, 0, 0, 0};
    void Draw(DrawList& list) override;
    void DumpState(nlohmann::json& out) const override;
};

}  // namespace platform
