/*
 * Builds the waypoint lists once, in Awake, from the PathNodes on the same object; nodes changed
 * later do not reach them. PathTrack reads the lists through the instance pointer.
 */
#include "chain/Paths.h"

#include <nlohmann/json.hpp>

#include "chain/PathGeometry.h"
#include "chain/PathNodes.h"
#include "core/LevelLoader.h"
#include "platform/Log.h"
#include "platform/Registry.h"

namespace chain {

void Paths::Awake() {
    SetInstance();
    auto lists = gameObject().GetComponents<PathNodes>();
    if (lists.size() > waypoints.size())
        platform::Log::Error("path set \"" + name() + "\" has " + std::to_string(lists.size()) + " paths; only the first " +
                             std::to_string(waypoints.size()) + " are used");
    // Runs over the slots, not the components, so a slot without nodes ends up empty and PathTrack
    // draws nothing for it.
    for (size_t k = 0; k < waypoints.size(); ++k)
        waypoints[k] = k < lists.size() ? PathGeometry::BuildWaypoints(lists[k]->nodes) : std::vector<platform::Vector3>{};
}

void Paths::OnDestroy() {
    ClearInstance();
}

void Paths::DumpState(nlohmann::json& out) const {
    out["waypoints"] = {waypoints[0].size(), waypoints[1].size()};
    auto nodes = nlohmann::json::array();
    // Counts every component, even those beyond the slots; three nodes match 25 waypoints.
    for (auto* list : gameObject().GetComponents<PathNodes>()) nodes.push_back(list->nodes.size());
    out["nodes"] = std::move(nodes);
}

void RegisterPathTypes(platform::ComponentRegistry& registry) {
    registry.Register<Paths>("Paths");
    registry.Register<PathNodes>(core::kPathNodesType).Field("nodes", &PathNodes::nodes);
}

}  // namespace chain
