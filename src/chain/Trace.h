#pragma once
// The runner that shows a path at level start: it rolls along the path as a head of its
// own, belongs to no chain list, ignores the game pause and leaves through the hole
// without counting as a fallen ball.
#include "chain/Sphere.h"

namespace platform {
class ComponentRegistry;
}

namespace chain {

class Trace : public Sphere {
public:
    Trace() { type = Type::Trace; }

    void Update() override { MyUpdate(); }

    static void Register(platform::ComponentRegistry& registry);
};

}  // namespace chain
