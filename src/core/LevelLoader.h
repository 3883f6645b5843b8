#pragma once
// Level files: content/levels/Level_<n>.json, one per level, numbered from 1 with no gaps.
// Every problem names the file, the wave and the field:
//   levels/Level_3.json: attacks[2].listBalls: token "ix" has no ice count digit after "i"
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/LevelRecords.h"

namespace platform {
class Content;
}

namespace core {

inline constexpr int kLevelFormat = 1;
// The component type that carries one path's nodes on a path-set template.
inline constexpr const char* kPathNodesType = "PathNodes";
// Waypoint storage has room for two paths.
inline constexpr int kMaxPaths = 2;

// "levels/Level_<n>.json".
std::string LevelFile(int level);

// Reads one level; throws platform::ContentError with the first problem found.
// Template names are checked against the loaded templates when content has been loaded,
// otherwise against the template files themselves.
Attacks LoadLevel(const platform::Content& content, int level);

// Every problem of every level file, and gaps in the numbering.
std::vector<std::string> CheckLevels(const platform::Content& content);

// Parses a level document, appending each problem (prefixed with file) to problems.
Attacks ReadLevel(const platform::Content& content, const std::string& file, const nlohmann::json& doc,
                  std::vector<std::string>& problems);

}  // namespace core
