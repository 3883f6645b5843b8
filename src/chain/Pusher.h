#pragma once
// The cart at the tail of every wave. It does not roll: it turns to face the path, and
// its two wheel animators turn at the chain's pace.
#include "chain/Sphere.h"
#include "platform/Ref.h"

namespace platform {
class Animator;
class ComponentRegistry;
}  // namespace platform

namespace chain {

class Pusher : public Sphere {
public:
    Pusher() { type = Type::Pusher; }

    platform::Ref<platform::Animator> anim1, anim2;

    void UpdateRotation(float speed) override;
    void Update() override;

    static void Register(platform::ComponentRegistry& registry);
};

}  // namespace chain
