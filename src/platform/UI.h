#pragma once
// Interface widgets: canvases, layout boxes, labels, images, buttons, toggles and
// scrolling lists, with the queries game code needs.
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "platform/UIButton.h"
#include "platform/UICanvas.h"
#include "platform/UIImage.h"
#include "platform/UIRectTransform.h"
#include "platform/UIScrollRect.h"
#include "platform/UISystem.h"
#include "platform/UIText.h"
#include "platform/UIToggle.h"

namespace platform {

class Engine;

void RegisterUITypes(ComponentRegistry& registry);

// Clicks the button (or toggle) on the active object that NAME names; false and a reason
// when there is none or it is not interactable. NAME is an object's name or a path of
// names, "Dialog/Panel/Ok", matched against the object and its nearest parents (a leading
// "/" makes the first name a root's). Among the active objects it names that carry a
// button or a toggle, the one drawn on top is pressed, as a finger would reach it.
bool PressButton(Engine& engine, const std::string& objectName, std::string& why);
// Whether NAME has the form PressButton reads: names with single "/" between them.
bool IsObjectPath(const std::string& name);
// An object's names from its root down, "/"-separated.
std::string ObjectPath(const GameObject& object);

// Raycast-target widgets under a screen point, top-most first.
std::vector<GameObject*> RaycastUI(Engine& engine, Vector2 screen);
// Whether the pointer is over a widget, so a tap there is not a shot.
bool IsPointerOverUI(Engine& engine);

}  // namespace platform
