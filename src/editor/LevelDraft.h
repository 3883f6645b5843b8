#pragma once
// A level being edited: its level file's fields and its own path set's nodes, with undo
// and redo. The checks are the game's own (core::ReadLevel, then level::CheckFairness),
// run on the draft as it would be saved, so the editor never judges a level differently
// from --check-levels.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Math.h"

namespace platform {
class Content;
}

namespace editor {

// One problem the checker found, with what on the board or in the file it is about.
struct Finding {
    std::string message;  // the checker's own text, file and line included
    std::string field;    // the level field it names ("paths", "attacks[0].listBalls", ...)
    int path = -1;        // the path it names, -1 for none
    int node = -1;        // the node nearest the point it names (or the hole), -1 for none
};

// Reads the field, path and node a checker message is about.
Finding ReadFinding(const std::string& message, const std::vector<std::vector<platform::Vector3>>& paths);

class LevelDraft {
public:
    // Level n as it stands (its file and its path set's nodes), or a new level with a
    // starting path when there is no file for n.
    static LevelDraft Open(const platform::Content& content, int level);

    // A draft of level n made of a level file's fields and its path set's nodes (a level
    // from a link or a kept draft); "paths" is set to the draft's own path set.
    static LevelDraft Make(int level, nlohmann::json fields, std::vector<std::vector<platform::Vector3>> paths);

    int level() const { return level_; }
    bool isNew() const { return isNew_; }
    // The path set the draft saves and checks its paths as.
    std::string PathSetName() const { return "Path_Level_" + std::to_string(level_); }
    static std::string PathSetFile(int level) { return "templates/Path_Level_" + std::to_string(level) + ".json"; }

    const std::vector<std::vector<platform::Vector3>>& paths() const { return state_.paths; }
    const nlohmann::json& fields() const { return state_.fields; }

    // Every change below is one undo step; Drag changes a node without one, after Begin.
    void Begin();
    void Drag(int path, int node, platform::Vector3 at);
    void Move(int path, int node, platform::Vector3 at);
    void Insert(int path, int index, platform::Vector3 at);
    // False (and nothing changes) when the path would keep fewer than two nodes.
    bool Remove(int path, int node);
    // A second path beside the first, or the path k taken away (a level keeps one);
    // false when there is no room or nothing to take.
    bool AddPath();
    bool RemovePath(int path);
    // Sets the level field at `pointer` ("/speed", "/attacks/0/ballTo", "/stars/2") to
    // value, or removes it when value is null, as one undo step. Refused, with the level
    // loader's own words for it in why and nothing changed, when the level file would then
    // hold a problem it does not hold now.
    bool Set(platform::Content& content, const std::string& pointer, const nlohmann::json& value, std::string& why);
    // Waves: a copy of wave k added after it, wave k taken away (a level keeps one), wave k
    // moved by `by` places. False, and nothing changes, when there is no such wave or room.
    bool AddWave(int k);
    bool RemoveWave(int k);
    bool MoveWave(int k, int by);
    int numWaves() const;
    bool Undo();
    bool Redo();
    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }

    // The files as Save writes them.
    std::string LevelText() const;
    std::string PathSetText() const;

    // The checker's findings on the draft. Puts the draft's path set into content as the
    // template it will be saved as, which is what the level reads its nodes from.
    std::vector<Finding> Check(platform::Content& content) const;
    // Writes the level file and its path set into the overlay folder, each whole or not at
    // all; refuses (and writes nothing) with the reason in why when the draft has a fault
    // or there is no overlay.
    bool Save(platform::Content& content, const std::filesystem::path& overlay, std::string& why);
    // The checks leave the draft's path set in content under its own name; on leaving the
    // editor the set goes back to what its file holds, so the map plays the level on disk.
    void PutBackPathSet(platform::Content& content) const;

private:
    struct State {
        nlohmann::json fields;  // the level file's fields, "paths" among them
        std::vector<std::vector<platform::Vector3>> paths;
    };
    void Change();
    // The loader's problems with fields, each without its file and line.
    std::vector<std::string> LoaderProblems(platform::Content& content, const nlohmann::json& fields) const;

    int level_ = 0;
    bool isNew_ = false;
    std::string pathSetOnDisk_;  // the path set as its file holds it, empty for none
    State state_;
    std::vector<State> undo_, redo_;
};

}  // namespace editor
