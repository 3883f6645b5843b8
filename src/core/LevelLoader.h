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
// Fewest colours a level may play with: the thunder's recolouring needs a colour besides the first.
inline constexpr int kMinColors = 2;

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
