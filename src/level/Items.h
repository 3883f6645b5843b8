#pragma once
// Items that explosions drop: a shot that flies into one is used up and sets off the
// item's effect. Also the two tool objects the item and booster sequences create: the
// falling rain bomb and the hammer's strike.
#include <array>
#include <cstddef>

#include <nlohmann/json_fwd.hpp>

#include "platform/GameObject.h"
#include "platform/Ref.h"

namespace platform {
class Collider;
class ComponentRegistry;
}
namespace chain {
class Sphere;
}

namespace level {

// Which item a run drops (MainController::SpawnRandomItem): entry NEAR_HOLE_ENTRY while the
// chain is near the hole, else one drawn by weight over entries 0 to 5.
struct DropTable {
    static constexpr size_t NEAR_HOLE_ENTRY = 3;
    // Path units from the front marble to the hole at which a chain counts as far.
    static constexpr float ONE_PATH_FAR = 10;
    static constexpr float TWO_PATHS_FAR = 5;
    static constexpr std::array<float, 6> ONE_PATH_WEIGHTS = {100, 100, 100, 5, 100, 20};
    static constexpr std::array<float, 6> TWO_PATHS_WEIGHTS = {100, 100, 100, 10, 100, 20};
};

class Item : public platform::Component {
public:
    static constexpr float LIFETIME = 10;     // an item nobody hits goes after this
    static constexpr float USED_DELAY = 0.1f;  // a hit item lingers this long

    platform::Ref<chain::Sphere> flyingSphere;  // the shot that hit it

    // Runs the item's action for a shot still in flight; false (and nothing done) when the
    // shot is not flying or the item has already been hit. The marble's own contact row
    // calls this first, so the effect comes before the shot explodes whichever side of the
    // contact the engine tells first.
    bool Use(chain::Sphere& shot);
    bool used() const { return used_; }

    void Start() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void DumpState(nlohmann::json& out) const override;

protected:
    // What the kind adds after the shot was removed; it also closes the shot's flight.
    virtual void Extra(chain::Sphere& shot);
    // The shot's flight becomes the launcher's, closed when its special marble is in place.
    static void HandFlightToLauncher(chain::Sphere& shot);

private:
    bool used_ = false;
};

class ItemBomb : public Item {
protected:
    void Extra(chain::Sphere& shot) override;
};
class ItemColor : public Item {
protected:
    void Extra(chain::Sphere& shot) override;
};
class ItemMultiColor : public Item {
protected:
    void Extra(chain::Sphere& shot) override;
};
class ItemPause : public Item {
protected:
    void Extra(chain::Sphere& shot) override;
};
class ItemBackward : public Item {
protected:
    void Extra(chain::Sphere& shot) override;
};
class ItemRainBomb : public Item {
protected:
    void Extra(chain::Sphere& shot) override;
};
class ItemCoin : public Item {
protected:
    void Extra(chain::Sphere& shot) override;
};

// A bomb of the rain: tweened down onto its target, it bursts the marbles around the
// chain marble nearest where it lands, as a bomb shot does.
class FallingBomb : public platform::Component {
public:
    float reach = 0.6f;  // how far from the landing point a marble may be and still be hit
    void Land();
};

void RegisterItemTypes(platform::ComponentRegistry& registry);

}  // namespace level
