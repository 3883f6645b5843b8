/*
 * Draws the canvases, finds what lies under a screen point and lists the drawing order, all
 * through one recursive tree walk. Each walk starts at a canvas from Canvases and hands a frame,
 * holding box, clip and scale, from parent to child; hidden or clipped-away subtrees drop out.
 * HandlePointer, run by the engine before updates, asks Raycast through SelectableAt what the
 * finger is on. It keeps the current press in press_ from touch to release, and that press ends as
 * a click, a scroll drag or nothing.
 */
#include "platform/UISystem.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/Render.h"
#include "platform/UICanvas.h"
#include "platform/UIGraphic.h"
#include "platform/UIRectTransform.h"
#include "platform/UIScrollRect.h"
#include "platform/UISelectable.h"

namespace platform {

namespace {

// Searches from the object itself up through its parents, so pressing a label inside a button
// finds the button.
template <class T>
T* EnabledUp(const GameObject* o) {
    for (; o; o = o->parent())
        if (T* t = o->GetEnabledComponent<T>()) return t;
    return nullptr;
}

// Any enabled graphic decides by its raycastTarget, and one that accepts is enough. The fallback
// for bare widgets applies only when no enabled graphic exists, so a button whose graphics all
// refuse presses is not a target itself.
bool IsTarget(const GameObject& o) {
    bool anyGraphic = false;
    if (o.kinds() & kind::UIGraphic)
        for (const auto& c : o.components()) {
            if (!(c->kinds() & kind::UIGraphic) || c->destroyed() || !c->enabled()) continue;
            anyGraphic = true;
            if (static_cast<const UIGraphic&>(*c).raycastTarget) return true;
        }
    // A bare widget or scroll area with nothing drawn still takes presses over its box.
    return !anyGraphic && (o.GetEnabledComponent<UISelectable>() || o.GetEnabledComponent<UIScrollRect>());
}

// A long scrolling list walks only what its mask shows.
bool CulledByClip(const GameObject& o, const UIFrame& f) {
    if (!f.clipped) return false;
    auto* rt = o.GetComponent<RectTransform>();
    // A negative margin switches culling off for the node; one without a RectTransform is not
    // culled either.
    if (!rt || rt->cullMargin < 0) return false;
    ScreenRect r = f.Screen();
    Vector2 ppu = f.PixelsPerUnit();
    // The margin is in the node's units and is turned into pixels: 20 units at 1.5 pixels each
    // keep the node until it is more than 30 pixels outside the clip. Culling drops the whole
    // subtree, so children reaching far beyond their parent's box need a margin.
    float mx = rt->cullMargin * std::fabs(ppu.x), my = rt->cullMargin * std::fabs(ppu.y);
    return r.x + r.w + mx < f.clip.x || r.x - mx > f.clip.x + f.clip.w || r.y + r.h + my < f.clip.y ||
           r.y - my > f.clip.y + f.clip.h;
}
}  // namespace

// Both callbacks capture this object, so it must outlive the engine's last call to them.
UISystem::UISystem(Engine& engine) : engine_(engine) {
    engine_.render().AddOverlay([this](DrawList& list) { Draw(list); });
    engine_.AddBeforeUpdate([this] { HandlePointer(); });
}

std::vector<Canvas*> UISystem::Canvases() const {
    if (canvasesAt_ != engine_.componentChanges()) {
        canvasObjects_.clear();
        for (GameObject* o : engine_.liveObjects())
            if (o->kinds() & kind::Canvas) canvasObjects_.push_back(o);
        canvasesAt_ = engine_.componentChanges();
    }
    std::vector<Canvas*> out;
    for (GameObject* o : canvasObjects_) {
        // Activity, enabled state and sorting order are read on every call; only the list of
        // candidate objects is cached.
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        if (Canvas* c = o->GetEnabledComponent<Canvas>()) out.push_back(c);
    }
    // Stable, so canvases with equal sortingOrder keep their creation order from frame to frame.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

template <class Visit>
void UISystem::Walk(const GameObject& o, const UIFrame& frame, bool feedback, const Visit& visit) const {
    // Parents come before children and earlier siblings before later ones; drawing relies on this,
    // and Raycast reverses it.
    visit(o, frame);
    for (const auto& ch : o.children()) {
        // A canvas inside a canvas is drawn on its own, in its own order.
        if (ch->destroyed() || !ch->activeSelf() || ch->GetEnabledComponent<Canvas>()) continue;
        UIFrame f = ChildFrame(frame, *ch, feedback);
        if (CulledByClip(*ch, f)) continue;
        Walk(*ch, f, feedback, visit);
    }
}

void UISystem::Draw(DrawList& list) const {
    for (Canvas* c : Canvases()) {
        int layer = c->layer();
        Walk(c->gameObject(), CanvasFrame(*c), true, [&](const GameObject& o, const UIFrame& f) {
            if (!(o.kinds() & kind::UIGraphic)) return;
            for (const auto& comp : o.components()) {
                if (!(comp->kinds() & kind::UIGraphic) || comp->destroyed() || !comp->enabled()) continue;
                static_cast<UIGraphic&>(*comp).DrawUI(list, f, layer);
            }
        });
    }
}

std::vector<GameObject*> UISystem::Raycast(Vector2 p) const {
    std::vector<GameObject*> hits;
    for (Canvas* c : Canvases())
        Walk(c->gameObject(), CanvasFrame(*c), false, [&](const GameObject& o, const UIFrame& f) {
            // Skips only this node: the walk still goes on to its children, which are tested with
            // their own frames.
            if (f.clipped && !f.clip.Contains(p)) return;
            if (IsTarget(o) && f.Screen().Contains(p)) hits.push_back(const_cast<GameObject*>(&o));
        });
    std::reverse(hits.begin(), hits.end());
    return hits;
}

std::vector<const GameObject*> UISystem::DrawingOrder() const {
    std::vector<const GameObject*> out;
    for (Canvas* c : Canvases())
        Walk(c->gameObject(), CanvasFrame(*c), false, [&](const GameObject& o, const UIFrame&) { out.push_back(&o); });
    return out;
}

UISelectable* UISystem::SelectableAt(Vector2 p, UIScrollRect** scroll) const {
    auto hits = Raycast(p);
    // Only the top-most hit counts, so a panel drawn over a button blocks it. The scroll rect is
    // looked up separately and reported even when no usable widget is found, which lets a drag
    // begin on a greyed-out button.
    if (scroll) *scroll = hits.empty() ? nullptr : EnabledUp<UIScrollRect>(hits.front());
    if (hits.empty()) return nullptr;
    UISelectable* s = EnabledUp<UISelectable>(hits.front());
    // A greyed-out widget still swallows the press.
    return s && s->IsInteractable() ? s : nullptr;
}

void UISystem::HandlePointer() {
    InputState& in = engine_.input();
    Vector2 p = in.pointerScreen();
    float dt = engine_.time().unscaledDeltaTime;

    // The release frame is included, so a quick flick that passes the threshold just as the finger
    // lifts still becomes a drag instead of a click.
    if (press_.active && (in.pointerHeld() || in.pointerReleased())) {
        UIScrollRect* scroll = press_.scroll.get();
        // With the threshold at 10, a move of (6, 8) is exactly 10 long and stays a tap; (6, 9)
        // starts a drag.
        if (scroll && !press_.dragging && (p - press_.start).Length() > dragThreshold) {
            // A drag is a scroll, never a tap.
            press_.dragging = true;
            scroll->BeginDrag(press_.start);
            if (UISelectable* t = press_.target.get()) t->SetPressed(false);
            press_.target.reset();
        }
        if (press_.dragging && scroll) {
            scroll->Drag(p, dt);
        } else if (UISelectable* t = press_.target.get()) {
            // The pressed look follows the finger on and off the widget.
            t->SetPressed(SelectableAt(p, nullptr) == t);
        }
    }

    if (press_.active && in.pointerReleased()) {
        if (UIScrollRect* scroll = press_.scroll.get(); scroll && press_.dragging) scroll->EndDrag();
        if (UISelectable* t = press_.target.get()) {
            // Tested again at release: the finger may have slid off, or the widget may have been
            // covered or disabled since the press.
            bool over = SelectableAt(p, nullptr) == t;
            t->SetPressed(false);
            if (over) t->Click();
        }
        press_ = {};
    }

    if (in.pointerPressed()) {
        // A press whose release was never seen is dropped here without a click.
        if (UISelectable* t = press_.target.get()) t->SetPressed(false);
        press_ = {};
        press_.active = true;
        press_.start = p;
        UIScrollRect* scroll = nullptr;
        if (UISelectable* t = SelectableAt(p, &scroll)) {
            t->SetPressed(true);
            press_.target = t->Self<UISelectable>();
        }
        if (scroll) press_.scroll = scroll->Self<UIScrollRect>();
    }
}

}  // namespace platform
