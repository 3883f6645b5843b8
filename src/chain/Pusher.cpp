/*
 * Turns the cart towards the next waypoint and scales its wheel animations to its speed, in place
 * of the rolling that Sphere does.
 */
#include "chain/Pusher.h"

#include <cmath>
#include <numbers>

#include "chain/SphereController.h"
#include "platform/Animation.h"
#include "platform/Registry.h"

namespace chain {

void Pusher::UpdateRotation(float /*speed*/) {
    const auto& w = waypoints();
    if (pathIndex < 0 || pathIndex + 1 >= static_cast<int>(w.size())) return;
    Vector3 d = w[pathIndex + 1] - transform().position();
    // Zero rotation faces up the y axis, hence the quarter turn: a heading of (1, 0) gives -90
    // degrees.
    float degrees = std::atan2(d.y, d.x) * 180.0f / std::numbers::pi_v<float> - 90.0f;
    transform().SetEulerAngles({0, 0, degrees});
}

void Pusher::Update() {
    SphereController* c = controller.get();
    if (!c || c->defaultSpeed <= 0) return;
    // At the level's default speed the wheels play at 1; a pause stops them.
    float pace = (isPausing ? 0.0f : speed) / c->defaultSpeed;
    for (auto* anim : {anim1.get(), anim2.get()})
        if (anim) anim->speed = pace;
}

void Pusher::Register(platform::ComponentRegistry& registry) {
    const platform::TypeInfo* base = registry.Find<Sphere>();
    auto builder = registry.Register<Pusher>("Pusher");
    // Sphere has to be registered earlier for its fields to carry over.
    if (base) builder.Inherit(*base);
    builder.Field("anim1", &Pusher::anim1).Field("anim2", &Pusher::anim2);
}

}  // namespace chain
