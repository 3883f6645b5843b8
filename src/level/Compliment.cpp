/*
 * Plays one streak word at a time through an animator. DoTask writes the word, sets the trigger
 * and marks the request pending; Update drops that mark once the animator has left "Idle", and
 * from then on the animator's own state keeps the banner busy.
 */
#include "level/Compliment.h"

#include <nlohmann/json.hpp>

namespace level {

namespace {
constexpr const char* kIdleState = "Idle";
constexpr const char* kShowTrigger = "show";
}  // namespace

const char* Compliment::TypeName(Type type) {
    for (const auto& [name, value] : platform::EnumNames<Type>::values)
        if (value == type) return name;
    return "?";
}

bool Compliment::IsAvailable2Show() const {
    const platform::Animator* a = anim.get();
    return a && !pending_ && a->IsInState(kIdleState);
}

void Compliment::DoTask(Type type) {
    if (!IsAvailable2Show()) return;
    auto index = static_cast<size_t>(type);
    // A type beyond the list keeps the previous word or picture, but the banner still plays.
    if (index < sprites.size()) {
        if (auto* words = text.get())
            words->text = sprites[index];
        else if (auto* picture = sRenderer.get())
            picture->sprite = sprites[index];
    }
    current_ = type;
    pending_ = true;
    // anim needs no test here, because IsAvailable2Show has already refused a missing animator.
    anim->SetTrigger(kShowTrigger);
}

void Compliment::Update() {
    if (pending_ && anim.get() && !anim->IsInState(kIdleState)) pending_ = false;
}

void Compliment::DumpState(nlohmann::json& out) const {
    // Not "type": that key names the component in the dump.
    out["state"] = anim.get() ? anim->currentState() : std::string();
    out["complimentType"] = current_ ? nlohmann::json(TypeName(*current_)) : nlohmann::json(nullptr);
    out["available"] = IsAvailable2Show();
}

}  // namespace level
