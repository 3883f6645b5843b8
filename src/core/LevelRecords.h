#pragma once
// The per-level configuration records, read from content/levels/Level_<n>.json by
// LevelLoader. Read-only during play.
#include <optional>
#include <string>
#include <vector>

#include "core/BallShooterDefs.h"
#include "core/SphereDefs.h"
#include "platform/Math.h"
#include "platform/Registry.h"

namespace core {

// Item drop settings of a level.
struct ItemConfig {
    int maxItems = 5;
    float randomCoef = 30;  // drop chance, percent
    int minExplodeBalls = 4;
    float gapTime = 11;  // seconds between drops
};

// One wave of a chain.
struct Attack {
    // Explicit ball list; empty means a random wave.
    std::string listBalls;
    int ballFrom = 0;
    int ballTo = 0;  // inclusive
    float delay = 0;  // seconds, from the moment the wave is taken up
    int numHidden = 0;
    int numBlack = 0;
    int numGhost = 0;

    bool IsRandom() const { return listBalls.empty(); }
};

// One level. Field order is the record's declaration order.
struct Attacks {
    float speed = 0.5f;
    int numPaths = 1;
    int maxSameBalls = 4;
    int sameBallCoef = 200;
    // Colours in play: the first numColors of Sphere1 .. Sphere5. Every random colour of the
    // level (the colour generator, "n" tokens, colour marbles, recoloured marbles) is one of them.
    int numColors = kMaxColors;
    // Held by value: a level file without "itemConfig" gets the record's own defaults.
    ItemConfig itemConfig;
    std::vector<Attack> attacks;
    BallShooterDefs::Type shooterType = BallShooterDefs::Type::Rotate;
    // The launcher's place on the board; none leaves the launcher where the scene put it.
    std::optional<platform::Vector3> cannonPosition;
    platform::TemplateRef quad;
    platform::TemplateRef paths;
    int score = 2000;
    // The scores that earn one, two and three stars, ascending, each at most `score`; empty
    // leaves the marks where the scene puts them on the bar.
    std::vector<int> stars;
};

// Colour census entry: how many live chain balls show a colour.
struct SphereType {
    SphereDefs::Type type = SphereDefs::Type::Sphere1;
    int number = 0;
};

}  // namespace core
