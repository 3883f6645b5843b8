/*
 * Instantiates a template and hands back the Sphere on the new object; the list form checks its
 * index, then goes through the single form.
 */
#include "chain/MarbleTemplates.h"

#include <string>

#include "chain/Sphere.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace chain {

namespace {
// Passes null through, so one check in the caller covers no object and no Sphere.
Sphere* SphereOf(platform::GameObject* o) { return o ? o->GetComponent<Sphere>() : nullptr; }
}  // namespace

Sphere* MarbleFromTemplate(const platform::TemplateRef& t) {
    if (t.empty()) {
        platform::Log::Error("a marble template is not set on MonoUtils");
        return nullptr;
    }
    Sphere* s = SphereOf(platform::Engine::Get().Instantiate(t));
    if (!s) platform::Log::Error("template \"" + t.name + "\" has no Sphere");
    return s;
}

Sphere* MarbleFromList(const std::vector<platform::TemplateRef>& list, int i) {
    // With five templates, 0 to 4 pass; -1 and 5 stop here, before list[i] reads out of range.
    if (i < 0 || i >= static_cast<int>(list.size())) {
        platform::Log::Error("no marble template for colour " + std::to_string(i));
        return nullptr;
    }
    return MarbleFromTemplate(list[i]);
}

}  // namespace chain
