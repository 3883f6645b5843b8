/*
 * Gives all gathered text meshes the same words and the same alpha, and destroys the object when
 * its animation ends. Start and OnUpdate both call Gather first, so either may run before the
 * other.
 */
#include "level/BonusText.h"

#include <nlohmann/json.hpp>

#include "platform/Engine.h"

namespace level {

void BonusText::Gather() {
    if (gathered_) return;
    // Set before the search, so an object without meshes is not searched again on every fade step.
    gathered_ = true;
    std::vector<platform::TextMesh*> found;
    gameObject().GetComponentsInChildren(found, true);
    textMeshs.clear();
    for (auto* t : found) textMeshs.push_back(t->Self<platform::TextMesh>());
}

void BonusText::Start() {
    Gather();
    for (auto& t : textMeshs)
        if (auto* mesh = t.get()) mesh->text = text;
}

void BonusText::OnUpdate(float value) {
    Gather();
    for (auto& t : textMeshs)
        if (auto* mesh = t.get()) mesh->color.a = value;
}

void BonusText::OnAnimationComplete() { engine().Destroy(&gameObject()); }

void BonusText::DumpState(nlohmann::json& out) const {
    out["text"] = text;
    const platform::TextMesh* first = textMeshs.empty() ? nullptr : textMeshs.front().get();
    out["alpha"] = first ? first->color.a : 1.0f;
}

}  // namespace level
