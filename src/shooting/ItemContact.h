#pragma once
// A marble touched by an item ("Item", "ItemBoomb"): the first tags a marble tests after
// "Sphere".
namespace platform {
class Collider;
}
namespace chain {
class Sphere;
}

namespace shooting {

class ItemContact {
public:
    // True when the entering object's tag is one of the item tags and its row ran.
    static bool OnEnter(chain::Sphere& self, platform::Collider& other);
};

}  // namespace shooting
