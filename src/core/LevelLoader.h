#pragma once
// Level files: content/levels/Level_<n>.json, one per level, numbered from 1 with no gaps.
// Every problem names the file, the line of the value, the wave and the field:
//   levels/Level_3.json:14: attacks[2].listBalls: token "ix" has no ice count digit after "i"
#include <string>
#include <vector>

#include "core/LevelRecords.h"

namespace platform {
class Content;
class JsonFile;
}

namespace core {

inline constexpr int kLevelFormat = 1;
// The component type that carries one path's nodes on a path-set template.
inline constexpr const char* kPathNodesType = "PathNodes";
// Waypoint storage has room for two paths.
inline constexpr int kMaxPaths = 2;
// Counts far above anything a board can hold, low enough that no count overflows or makes
// the spawner allocate without bound.
inline constexpr int kMaxWaveBalls = 500;  // balls of one wave, and each of its special counts
inline constexpr int kMaxWaves = 100;      // waves of one level
inline constexpr int kStarTargets = 3;    // a level's star scores: one, two and three stars
// Fewest colours a level may play with: the thunder's recolouring needs a colour besides the first.
inline constexpr int kMinColors = 2;

// The ranges in which a level plays; a value outside is a problem of its field. Slower
// chains never reach the hole and faster ones outrun every shot (a shot flies at 12).
inline constexpr double kMinSpeed = 0.05, kMaxSpeed = 4;  // world units per second
inline constexpr double kMaxWaveDelay = 60;               // seconds
inline constexpr double kMaxGapTime = 600;                // seconds between item drops
inline constexpr int kMaxSameBallCoef = 10000;            // weight against 100 for each other colour
inline constexpr int kMaxItems = 100;                     // items a level may drop
inline constexpr int kMaxScore = 10000000;                // score target
// Path nodes lie on the board: a node further out than this cannot be meant, and the
// spline through it would overflow. Off the board plane by more than a marble's radius,
// a chain is out of reach of shots, which fly in the plane.
inline constexpr double kMaxNodeXY = 10;
inline constexpr double kMaxNodeZ = 0.26;

// "levels/Level_<n>.json".
std::string LevelFile(int level);

// Reads one level; throws platform::ContentError with the first problem found. Template
// names and path sets are checked against the loaded templates: content must be loaded.
Attacks LoadLevel(const platform::Content& content, int level);

// Every problem of every level file, and gaps in the numbering.
std::vector<std::string> CheckLevels(const platform::Content& content);

// Reads a parsed level file, appending each problem (prefixed with file and line) to problems.
Attacks ReadLevel(const platform::Content& content, const platform::JsonFile& file, std::vector<std::string>& problems);

}  // namespace core
