#pragma once
// A marble touched by a hazard or a tool: boss strikes that freeze, thaw or transform
// chain marbles, the hammer, obstacles and projectiles that stop a shot. Tested after the
// item tags, in a fixed order.
namespace platform {
class Collider;
}
namespace chain {
class Sphere;
}

namespace shooting {

class HazardContact {
public:
    // True when a row for the entering object's tag ran.
    static bool OnEnter(chain::Sphere& self, platform::Collider& other);
};

}  // namespace shooting
