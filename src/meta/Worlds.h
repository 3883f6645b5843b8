#pragma once
// The worlds the levels fall into (content/config/worlds.json): each has a name, a
// background picture, a track tint, a sign colour and decorations for the map.
#include <string>
#include <vector>

#include "platform/Math.h"

namespace platform {
class Content;
}

namespace meta {

struct World {
    std::string name;
    int firstLevel = 1;
    std::string background;
    platform::Color track = platform::Color::White();
    platform::Color sign = platform::Color::White();
    // Pictures the map sets beside the road through the world, in turn; none when empty.
    std::vector<std::string> decorations;
};

class Worlds {
public:
    static constexpr const char* kFile = "config/worlds.json";
    // The worlds in order; throws ContentError naming the file, line and field of a fault
    // (first levels must start at 1 and rise).
    static std::vector<World> Read(const platform::Content& content);
    // The world a level belongs to: the last whose first level is at or below it.
    static size_t IndexFor(const std::vector<World>& worlds, int level);
};

}  // namespace meta
