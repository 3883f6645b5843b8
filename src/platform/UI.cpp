#include "platform/UI.h"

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
    registry.Register<UIText>("Text")
        .Field("text", &UIText::text)
        .Field("fontSize", &UIText::fontSize)
        .Field("color", &UIText::color)
        .Field("alignment", &UIText::alignment)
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
        .Field("decelerationRate", &UIScrollRect::decelerationRate);
    registry.Register<UIMask>("Mask");
}

bool PressButton(Engine& engine, const std::string& objectName, std::string& why) {
    GameObject* o = engine.Find(objectName);
    if (!o) {
        why = "no active object named \"" + objectName + "\"";
        return false;
    }
    auto* b = o->GetComponent<UISelectable>();
    if (!b) {
        why = "object \"" + objectName + "\" has no Button";
        return false;
    }
    if (!b->Click()) {
        why = "button \"" + objectName + "\" is not interactable";
        return false;
    }
    return true;
}

std::vector<GameObject*> RaycastUI(Engine& engine, Vector2 screen) { return engine.ui().Raycast(screen); }

bool IsPointerOverUI(Engine& engine) { return !RaycastUI(engine, engine.input().pointerScreen()).empty(); }

}  // namespace platform
