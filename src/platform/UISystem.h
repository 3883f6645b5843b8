#pragma once
// Runs the interface for one engine: draws the canvases above the world and turns the
// pointer into presses, clicks and scroll drags before game code updates.
#include <cstdint>
#include <vector>

#include "platform/DrawList.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/UILayout.h"

namespace platform {

class Engine;
class GameObject;
class Canvas;
class UISelectable;
class UIScrollRect;

class UISystem {
public:
    explicit UISystem(Engine& engine);
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    // A press that travels this far (screen pixels) becomes a drag of the scroll rect under it.
    float dragThreshold = 10;

    // Active canvases in drawing order.
    std::vector<Canvas*> Canvases() const;
    // Raycast targets under a screen point, top-most first.
    std::vector<GameObject*> Raycast(Vector2 screen) const;
    // Every object the canvases draw, bottom first (what is later is drawn over what is earlier).
    std::vector<const GameObject*> DrawingOrder() const;
    void Draw(DrawList& list) const;
    // Reads this frame's pointer; called before every-frame calls.
    void HandlePointer();

private:
    template <class Visit>
    void Walk(const GameObject& o, const UIFrame& frame, bool feedback, const Visit& visit) const;
    // The selectable that receives a press at this point; null when none or blocked.
    UISelectable* SelectableAt(Vector2 screen, UIScrollRect** scroll) const;

    Engine& engine_;
    // Objects with a canvas, in creation order, kept until a component comes or goes.
    mutable std::vector<GameObject*> canvasObjects_;
    mutable uint64_t canvasesAt_ = 0;
    struct Press {
        bool active = false;
        bool dragging = false;
        Vector2 start{};
        Ref<UISelectable> target;
        Ref<UIScrollRect> scroll;
    } press_;
};

}  // namespace platform
