#pragma once
// Marbles made from the templates the scene's holder (core::MonoUtils) keeps. An unset
// template, a template without a Sphere or a colour with no template logs one line and
// makes nothing, so a content slip costs a marble, never the game.
#include <vector>

#include "platform/Registry.h"

namespace chain {

class Sphere;

Sphere* MarbleFromTemplate(const platform::TemplateRef& t);
// Entry i of a list of templates (the normal colours, the colour-changing marbles).
Sphere* MarbleFromList(const std::vector<platform::TemplateRef>& list, int i);

}  // namespace chain
