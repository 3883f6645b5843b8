#include "platform/UIScrollRect.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/UIRectTransform.h"

namespace platform {

RectTransform* UIScrollRect::Content() const {
    if (RectTransform* c = content.get()) return c;
    for (const auto& ch : gameObject().children())
        if (!ch->destroyed())
            if (auto* rt = ch->GetComponent<RectTransform>()) return rt;
    return nullptr;
}

UIRect UIScrollRect::ViewCanvasRect() const {
    const GameObject& v = viewport ? viewport->gameObject() : gameObject();
    return FrameOf(v).CanvasRect();
}

Vector2 UIScrollRect::ContentUnitsPerCanvas() const {
    RectTransform* c = Content();
    GameObject* parent = c ? c->gameObject().parent() : nullptr;
    if (!parent) return {1, 1};
    UIFrame f = FrameOf(*parent);
    // anchoredPosition is in the parent's units, so the parent's scale is undone here; a zero
    // scale falls back to 1 to avoid dividing by it.
    return {f.scale.x != 0 ? 1 / f.scale.x : 1, f.scale.y != 0 ? 1 / f.scale.y : 1};
}

void UIScrollRect::MoveContent(Vector2 d) {
    RectTransform* c = Content();
    if (!c) return;
    Vector2 k = ContentUnitsPerCanvas();
    c->anchoredPosition = c->anchoredPosition + Vector2{d.x * k.x, d.y * k.y};
}

UIRect UIScrollRect::ReachCanvasRect() const {
    RectTransform* c = Content();
    if (!c) return {};
    UIRect cr = FrameOf(c->gameObject()).CanvasRect();
    Vector2 k = ContentUnitsPerCanvas();
    cr.min.x += k.x != 0 ? unreachedMin.x / k.x : 0;
    cr.min.y += k.y != 0 ? unreachedMin.y / k.y : 0;
    return cr;
}

Vector2 UIScrollRect::OutOfBounds() const {
    if (!Content()) return {};
    UIRect cr = ReachCanvasRect();
    UIRect vr = ViewCanvasRect();
    // The shift that keeps the viewport covered; short content sits at the top (left).
    auto axis = [](float cMin, float cMax, float vMin, float vMax, bool topPinned) {
        float lo = vMax - cMax, hi = vMin - cMin;
        if (lo > hi) return topPinned ? lo : hi;
        return std::clamp(0.0f, lo, hi);
    };
    Vector2 shift{axis(cr.min.x, cr.max.x, vr.min.x, vr.max.x, false),
                  axis(cr.min.y, cr.max.y, vr.min.y, vr.max.y, true)};
    if (!horizontal) shift.x = 0;
    if (!vertical) shift.y = 0;
    return shift;
}

std::pair<bool, bool> UIScrollRect::Clamp() {
    Vector2 shift = OutOfBounds();
    MoveContent(shift);
    return {std::fabs(shift.x) > 1e-4f, std::fabs(shift.y) > 1e-4f};
}

Vector2 UIScrollRect::normalizedPosition() const {
    RectTransform* c = Content();
    if (!c) return {0, 1};
    UIRect cr = ReachCanvasRect();
    UIRect vr = ViewCanvasRect();
    Vector2 cs = cr.size(), vs = vr.size();
    Vector2 n{0, 1};
    if (cs.x > vs.x) n.x = Mathf::Clamp01((vr.min.x - cr.min.x) / (cs.x - vs.x));
    if (cs.y > vs.y) n.y = Mathf::Clamp01((vr.min.y - cr.min.y) / (cs.y - vs.y));
    return n;
}

void UIScrollRect::SetNormalizedPosition(Vector2 n) {
    RectTransform* c = Content();
    if (!c) return;
    UIRect cr = ReachCanvasRect();
    UIRect vr = ViewCanvasRect();
    Vector2 cs = cr.size(), vs = vr.size();
    Vector2 shift{};
    if (horizontal && cs.x > vs.x) shift.x = vr.min.x - Mathf::Clamp01(n.x) * (cs.x - vs.x) - cr.min.x;
    if (vertical && cs.y > vs.y) shift.y = vr.min.y - Mathf::Clamp01(n.y) * (cs.y - vs.y) - cr.min.y;
    MoveContent(shift);
    velocity_ = {};
    Clamp();
}

void UIScrollRect::BeginDrag(Vector2 pointerStart) {
    RectTransform* c = Content();
    if (!c) return;
    dragging_ = true;
    pointerStart_ = pointerStart;
    contentStart_ = c->anchoredPosition;
    velocity_ = {};
}

namespace {
// How far content dragged `overshoot` past its end is shown past it: less and less as the
// finger goes on, never more than the view's size, as phone lists do.
float RubberBand(float overshoot, float viewSize) {
    if (viewSize <= 0) return 0;
    float a = std::fabs(overshoot);
    float shown = (1 - 1 / (a * 0.55f / viewSize + 1)) * viewSize;
    return overshoot < 0 ? -shown : shown;
}
}  // namespace

void UIScrollRect::Drag(Vector2 pointer, float dt) {
    RectTransform* c = Content();
    if (!dragging_ || !c) return;
    // The content follows the finger from where it went down; screen y runs down.
    Vector2 ppu = FrameOf(*(c->gameObject().parent() ? c->gameObject().parent() : &c->gameObject())).PixelsPerUnit();
    Vector2 d{(pointer.x - pointerStart_.x) / ppu.x, -(pointer.y - pointerStart_.y) / ppu.y};
    Vector2 before = c->anchoredPosition;
    c->anchoredPosition = {horizontal ? contentStart_.x + d.x : before.x, vertical ? contentStart_.y + d.y : before.y};
    Vector2 shift = OutOfBounds();
    if (elastic) {
        // Inside the limits, then out again by the rubber band's share of the overshoot.
        Vector2 view = ViewCanvasRect().size();
        MoveContent(shift - Vector2{RubberBand(shift.x, view.x), RubberBand(shift.y, view.y)});
    } else {
        MoveContent(shift);
    }
    if (dt > 0) {
        Vector2 now = (c->anchoredPosition - before) * (1 / dt);
        float blend = std::min(1.0f, dt * 10);
        velocity_ = velocity_ + (now - velocity_) * blend;
    }
}

void UIScrollRect::EndDrag() {
    dragging_ = false;
    if (!inertia) velocity_ = {};
}

void UIScrollRect::Update() {
    RectTransform* c = Content();
    if (dragging_ || !c) return;
    // Scrolling runs on real time, so lists still move in a paused game.
    float dt = engine().time().unscaledDeltaTime;
    Vector2 shift = OutOfBounds();
    if (elastic && elasticity > 0 && (shift.x != 0 || shift.y != 0)) {
        // Past an end: the spring takes it back, whatever the fling wanted.
        if (shift.x != 0) velocity_.x = 0;
        if (shift.y != 0) velocity_.y = 0;
        float keep = std::exp(-dt / elasticity);
        Vector2 back = shift * (1 - keep);
        // The last half pixel in one go, so it comes to rest exactly at the end.
        if (std::fabs(shift.x - back.x) < 0.5f) back.x = shift.x;
        if (std::fabs(shift.y - back.y) < 0.5f) back.y = shift.y;
        MoveContent(back);
    }
    if (velocity_ == Vector2{}) {
        if (!elastic) Clamp();  // content may have changed size
        return;
    }
    velocity_ = velocity_ * std::pow(decelerationRate, dt);
    if (velocity_.Length() < 1) velocity_ = {};
    c->anchoredPosition = c->anchoredPosition + velocity_ * dt;
    if (elastic) return;
    auto [hitX, hitY] = Clamp();
    if (hitX) velocity_.x = 0;
    if (hitY) velocity_.y = 0;
}

void UIScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = {};
}

void UIScrollRect::DumpState(nlohmann::json& out) const {
    Vector2 n = normalizedPosition();
    out["normalizedPosition"] = {n.x, n.y};
}

}  // namespace platform
