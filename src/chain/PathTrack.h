#pragma once
// Draws a path of the level's path set as a track under the marbles: straight track
// pieces along the waypoint polyline, a round pad at the entry and the hole at the end.
// Waypoints are board coordinates, so the object's own transform does not move it.
#include <cstddef>
#include <vector>

#include "platform/Math.h"
#include "platform/Visual.h"

namespace platform {
class ComponentRegistry;
}

namespace chain {

// One straight run of track, from one waypoint to a later one.
struct TrackPiece {
    platform::Vector3 from, to;
};

// The fewest straight pieces that follow the polyline: consecutive segments merge while
// every waypoint they skip lies within `tolerance` of the merged piece (in x-y).
std::vector<TrackPiece> MergeTrack(const std::vector<platform::Vector3>& waypoints, float tolerance);

class PathTrack : public platform::Renderer {
public:
    // How far a merged piece may stray from the waypoints, in world units (about a pixel).
    static constexpr float kTolerance = 0.01f;

    int pathIndex = 0;
    float width = 0.62f;    // world units across
    float holeSize = 1.1f;  // world units across
    PathTrack() { sortingOrder = -5; }

    // Takes the tint of the level's world.
    void Start() override;
    // Track pieces at sortingOrder; the entry pad and the hole one order above them.
    void Draw(platform::DrawList& list) override;
    void DumpState(nlohmann::json& out) const override;

private:
    size_t pieces_ = 0;  // track pieces drawn last frame
    // The merged pieces of the waypoint list they were made from; a path set's waypoints
    // never change once built, so they are merged again only for another list.
    const std::vector<platform::Vector3>* mergedFrom_ = nullptr;
    size_t mergedCount_ = 0;
    std::vector<TrackPiece> merged_;
    std::vector<platform::Vector2> directions_;
};

void RegisterPathTrack(platform::ComponentRegistry& registry);

}  // namespace chain
