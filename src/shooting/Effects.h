#pragma once
// One-shot effects at marbles, shared by the contact rules.
#include "chain/Sphere.h"
#include "platform/Engine.h"
#include "platform/Registry.h"

namespace shooting {

// Effects stand this far in front of their marble (towards the viewer).
inline constexpr float kEffectLift = 1.0f;

// An effect standing on its own at a point; removed after `seconds` (0: its template decides).
inline platform::GameObject* EffectAt(const platform::TemplateRef& t, platform::Vector3 at, float seconds) {
    if (t.empty()) return nullptr;
    auto& eng = platform::Engine::Get();
    platform::GameObject* fx = eng.Instantiate(t, at);
    if (fx && seconds > 0) eng.Destroy(fx, seconds);
    return fx;
}

// An effect in front of a marble, riding on it (and going with it).
inline platform::GameObject* EffectOn(const platform::TemplateRef& t, chain::Sphere& ball, float seconds) {
    if (t.empty()) return nullptr;
    auto& eng = platform::Engine::Get();
    platform::GameObject* fx = eng.Instantiate(t, ball.transform().position(), &ball.gameObject());
    if (!fx) return nullptr;
    fx->transform().SetLocalPosition({0, 0, -kEffectLift});
    if (seconds > 0) eng.Destroy(fx, seconds);
    return fx;
}

// An effect in front of where a marble is now, staying there.
inline platform::GameObject* EffectInFront(const platform::TemplateRef& t, const chain::Sphere& ball, float seconds) {
    return EffectAt(t, ball.transform().position() - platform::Vector3{0, 0, kEffectLift}, seconds);
}

}  // namespace shooting
