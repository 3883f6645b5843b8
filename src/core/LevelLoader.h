#pragma once
// Level files: content/levels/Level_<n>.json, one per level, numbered from 1 with no gaps.
// Every problem names the file, the wave and the field:
//   levels/Level_3.json: attacks[2].listBalls: token "ix" has no ice count digit after "i"
#include <memory>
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
// Counts far above anything a board can hold, low enough that no count overflows or makes
// the spawner allocate without bound.
inline constexpr int kMaxWaveBalls = 500;  // balls of one wave, and each of its special counts
inline constexpr int kMaxWaves = 100;      // waves of one level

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

// The template files as a level check sees them, read once for many levels.
class LevelTemplates {
public:
    explicit LevelTemplates(const platform::Content& content);
    ~LevelTemplates();
    LevelTemplates(const LevelTemplates&) = delete;
    LevelTemplates& operator=(const LevelTemplates&) = delete;
    bool Has(const std::string& name) const;
    // Node count of each path node component on the template's root, in component order.
    std::vector<size_t> PathNodeCounts(const std::string& name, int depth = 0) const;

private:
    struct Files;
    const platform::Content& content_;
    std::unique_ptr<Files> files_;
};

Attacks ReadLevel(const LevelTemplates& templates, const std::string& file, const nlohmann::json& doc,
                  std::vector<std::string>& problems);

}  // namespace core
