#pragma once
// The level's path set: turns each PathNodes component of its object, in component
// order, into a dense waypoint list when the object is created. Path k belongs to the
// chain controller whose index is k. Nodes are board coordinates: the object's own
// position does not move them.
#include <array>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/ProcessState.h"

namespace platform {
class ComponentRegistry;
}

namespace chain {

class Paths : public platform::Component, public platform::Singleton<Paths> {
public:
    // The path set created most recently; nullptr once it is destroyed.
    using platform::Singleton<Paths>::instance;

    // Room for two paths; a level has at most two.
    std::array<std::vector<platform::Vector3>, 2> waypoints;

    void Awake() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;
};

// Registers Paths and PathNodes for content.
void RegisterPathTypes(platform::ComponentRegistry& registry);

}  // namespace chain
