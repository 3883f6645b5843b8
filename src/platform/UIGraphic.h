#pragma once
// Something an interface node shows. Graphics are renderers, so animation stand-ins
// tint, scale and swap them like world pictures, but the interface overlay draws them in
// canvas order; the world pass leaves them alone.
#include "platform/UILayout.h"
#include "platform/Visual.h"

namespace platform {

class UIGraphic : public Renderer {
public:
    static constexpr uint16_t kKind = kind::UIGraphic;
    using KindClass = UIGraphic;
    UIGraphic() { MarkKind(kKind); }
    // Whether pointer raycasts stop on it.
    bool raycastTarget = true;

    void Draw(DrawList& /*list*/) final {}
    virtual void DrawUI(DrawList& list, const UIFrame& frame, int layer) = 0;

protected:
    // An item covering the node's screen rect with colour, clip, layer and animation look.
    DrawItem BaseItem(const UIFrame& frame, int layer) const;
};

}  // namespace platform
