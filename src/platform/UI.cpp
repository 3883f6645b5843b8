/*
 * Registers the interface components under their names, with the fields that can be set by name,
 * and lets code press a button by its object's name or path or ask what lies under a screen point.
 * A press checks the path's form, gathers the active objects it matches, narrows them to those
 * carrying a UISelectable and clicks the one drawn last. Drawing order and hit tests come from the
 * engine's UI system, so nothing is kept here between calls.
 */
#include "platform/UI.h"

#include <algorithm>
#include <string_view>

#include "platform/Engine.h"

namespace platform {

void RegisterUITypes(ComponentRegistry& registry) {
    registry.Register<Canvas>("Canvas")
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("expand", &Canvas::expand)
        .Field("safeArea", &Canvas::safeArea)
        .Field("widest", &Canvas::widest)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    registry.Register<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
    // From here on the registered name drops the class's UI prefix: UIText is "Text", UIMask is
    // "Mask".
    registry.Register<UIText>("Text")
        .Field("text", &UIText::text)
        .Field("fontSize", &UIText::fontSize)
        .Field("color", &UIText::color)
        .Field("alignment", &UIText::alignment)
        .Field("font", &UIText::font)
        .Field("outline", &UIText::outline)
        .Field("outlineColor", &UIText::outlineColor)
        .Field("raycastTarget", &UIText::raycastTarget);
    registry.Register<UIImage>("Image")
        .Field("sprite", &UIImage::sprite)
        .Field("color", &UIImage::color)
        .Field("fillAmount", &UIImage::fillAmount)
        .Field("fillMethod", &UIImage::fillMethod)
        .Field("fillOrigin", &UIImage::fillOrigin)
        .Field("keepCorners", &UIImage::keepCorners)
        .Field("raycastTarget", &UIImage::raycastTarget);
    registry.Register<UIButton>("Button")
        .Field("interactable", &UIButton::interactable)
        .Field("pressedScale", &UIButton::pressedScale)
        .Field("pressedColor", &UIButton::pressedColor)
        .Field("disabledColor", &UIButton::disabledColor);
    registry.Register<UIToggle>("Toggle")
        .Field("interactable", &UIToggle::interactable)
        .Field("pressedScale", &UIToggle::pressedScale)
        .Field("pressedColor", &UIToggle::pressedColor)
        .Field("disabledColor", &UIToggle::disabledColor)
        .Field("isOn", &UIToggle::isOn)
        .Field("graphic", &UIToggle::graphic)
        .ChildDefault("graphic", "graphic");
    registry.Register<UIScrollRect>("ScrollRect")
        .Field("content", &UIScrollRect::content)
        .Field("viewport", &UIScrollRect::viewport)
        .Field("vertical", &UIScrollRect::vertical)
        .Field("horizontal", &UIScrollRect::horizontal)
        .Field("inertia", &UIScrollRect::inertia)
        .Field("decelerationRate", &UIScrollRect::decelerationRate)
        .Field("elastic", &UIScrollRect::elastic)
        .Field("elasticity", &UIScrollRect::elasticity)
        .Field("unreachedMin", &UIScrollRect::unreachedMin);
    registry.Register<UIMask>("Mask");
}

namespace {
// The parts are views into the caller's characters, so that string must outlive them. There is at
// least one part, as an empty path gives one empty part; "a//b" gives "a", "" and "b".
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    while (true) {
        size_t slash = path.find('/');
        parts.push_back(path.substr(0, slash));
        // Leaves before the prefix is cut: npos + 1 wraps to 0, which would cut nothing and loop
        // for ever.
        if (slash == std::string_view::npos) return parts;
        path.remove_prefix(slash + 1);
    }
}

// The object is the last name and its parents the ones before, up to a root when anchored.
bool MatchesPath(const GameObject& o, const std::vector<std::string_view>& parts, bool anchored) {
    const GameObject* at = &o;
    // Tests i before lowering it, so the unsigned index stops at 0 instead of wrapping; three
    // parts are visited as 2, 1, 0.
    for (size_t i = parts.size(); i-- > 0;) {
        if (!at || at->name() != parts[i]) return false;
        at = at->parent();
    }
    // By now `at` is the parent of the object that matched the first name, null when that object
    // is a root. So "/Panel/Ok" fails for Dialog/Panel/Ok, while "Panel/Ok" matches it.
    return !anchored || !at;
}
}  // namespace

bool IsObjectPath(const std::string& name) {
    std::string_view path = name;
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.empty()) return false;
    // An empty part means a doubled or trailing slash, as in "a//b" or "a/".
    for (std::string_view part : SplitPath(path))
        if (part.empty()) return false;
    return true;
}

std::string ObjectPath(const GameObject& object) {
    std::string path = object.name();
    for (const GameObject* p = object.parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

bool PressButton(Engine& engine, const std::string& objectName, std::string& why) {
    // Has to come first: front() and parts.back() below need a path that is not empty.
    if (!IsObjectPath(objectName)) {
        why = "\"" + objectName + "\" is not an object name or path";
        return false;
    }
    std::string_view path = objectName;
    bool anchored = path.front() == '/';
    if (anchored) path.remove_prefix(1);
    auto parts = SplitPath(path);
    std::vector<GameObject*> named;
    for (GameObject* o : engine.liveObjects())
        if (!o->destroyed() && o->name() == parts.back() && o->activeInHierarchy() && MatchesPath(*o, parts, anchored))
            named.push_back(o);
    if (named.empty()) {
        why = "no active object named \"" + objectName + "\"";
        return false;
    }
    // A separate pass, so that a missing object and an object without a button give different
    // reasons.
    std::vector<GameObject*> buttons;
    for (GameObject* o : named)
        if (o->GetComponent<UISelectable>()) buttons.push_back(o);
    if (buttons.empty()) {
        why = "object \"" + objectName + "\" has no Button";
        return false;
    }
    // Drawn later is drawn over; what no canvas draws ranks below, in creation order.
    GameObject* top = buttons.front();
    if (buttons.size() > 1) {
        auto order = engine.ui().DrawingOrder();
        auto rank = [&](const GameObject* o) {
            auto it = std::find(order.begin(), order.end(), o);
            // Objects missing from the drawing order get -1, below the first drawn one at 0.
            return it == order.end() ? -1L : static_cast<long>(it - order.begin());
        };
        // The strict comparison keeps the earlier object on a tie; ranks -1, 4 and 2 pick the 4.
        for (GameObject* o : buttons)
            if (rank(o) > rank(top)) top = o;
    }
    if (!top->GetComponent<UISelectable>()->Click()) {
        // With several candidates the full path tells which one refused.
        why = "button \"" + (buttons.size() > 1 ? ObjectPath(*top) : objectName) + "\" is not interactable";
        return false;
    }
    return true;
}

std::vector<GameObject*> RaycastUI(Engine& engine, Vector2 screen) { return engine.ui().Raycast(screen); }

bool IsPointerOverUI(Engine& engine) { return !RaycastUI(engine, engine.input().pointerScreen()).empty(); }

}  // namespace platform
