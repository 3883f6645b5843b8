/*
 * Turns a level file and its path set into an editable draft and back into the same two texts.
 * Apart from Drag, an edit calls Change to store a copy of the whole state before altering it, so
 * Undo and Redo just swap states. The nodes are not in the level file: before a level is read for
 * checking, they are put into content as a template under the name its paths field gives. Save
 * runs that check and writes only a draft without findings.
 */
#include "editor/LevelDraft.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "core/LevelLoader.h"
#include "level/LevelFairness.h"
#include "platform/Content.h"
#include "platform/JsonFile.h"
#include "platform/Registry.h"
#include "platform/WholeFile.h"

namespace editor {

using nlohmann::json;
using platform::Vector3;

namespace {

// Nodes are kept to a hundredth, as the shipped path sets are written, so what is
// dropped is what the file holds.
float Hundredth(float v) {
    float r = std::round(v * 100.0f) / 100.0f;
    // Rounding -0.004 gives -0, which equals 0 but would be written with its sign, so it becomes
    // plain 0.
    return r == 0 ? 0.0f : r;
}
Vector3 Rounded(Vector3 p) { return {Hundredth(p.x), Hundredth(p.y), 0}; }
// Rounds again in double: 4.4f widens to about 4.4000001, and without this those digits would land
// in the file instead of 4.4.
double Written(float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0; }

// A new level: one random wave on a path of two rows across the top of the board.
json NewLevelFields() {
    return json{{"format", core::kLevelFormat},
                {"speed", 0.4},
                {"numColors", 4},
                {"attacks", json::array({json{{"ballFrom", 16}, {"ballTo", 20}}})},
                {"shooterType", "Rotate"},
                {"cannonPosition", json::array({0, -4.8, 0})},
                {"quad", "Board_Blue"},
                {"score", 2000}};
}

// Nodes run from the entry to the hole: eleven rightwards at y 4.4, three round the bend, eleven
// back at y 2.6.
std::vector<Vector3> NewPath() {
    std::vector<Vector3> nodes;
    for (int i = 0; i <= 10; ++i) nodes.push_back({-2.5f + 0.5f * static_cast<float>(i), 4.4f, 0});
    nodes.push_back({2.85f, 4.1f, 0});
    nodes.push_back({2.95f, 3.5f, 0});
    nodes.push_back({2.85f, 2.9f, 0});
    for (int i = 0; i <= 10; ++i) nodes.push_back({2.5f - 0.5f * static_cast<float>(i), 2.6f, 0});
    return nodes;
}

// The points of a polyline every 0.5 along it, as the shipped path sets are spaced.
std::vector<Vector3> Resampled(const std::vector<Vector3>& corners) {
    constexpr float kStep = 0.5f;
    std::vector<Vector3> out{corners.front()};
    // The length walked since the last point, taken into the next piece so that the spacing runs
    // on round a corner. The first leg of NewSecondPath is 3.6 long: points fall at 0.5 to 3.5,
    // 0.1 is carried, and the next point lies 0.4 along the second leg. The corner between them is
    // not a point itself.
    float carried = 0;
    for (size_t i = 0; i + 1 < corners.size(); ++i) {
        const Vector3 a = corners[i], b = corners[i + 1];
        const float length = std::hypot(b.x - a.x, b.y - a.y);
        float at = kStep - carried;
        for (; at <= length + 1e-4f; at += kStep) out.push_back(Rounded(a + (b - a) * (at / length)));
        carried = length - (at - kStep);
    }
    if (carried > 0.05f) out.push_back(corners.back());
    return out;
}

// A second path down the right side, clear of the first path's rows and of the line from
// the launcher to the first path's hole.
std::vector<Vector3> NewSecondPath() { return Resampled({{3.0f, 1.6f, 0}, {3.0f, -2.0f, 0}, {1.5f, -2.0f, 0}, {1.5f, 1.0f, 0}}); }

// The last "(x, y)" of a message.
bool LastPoint(const std::string& message, Vector3& at) {
    // Searches backwards, passing over brackets that hold no pair of numbers. At 0 the search must
    // stop, as open - 1 would wrap round and start again from the end.
    for (size_t open = message.rfind('('); open != std::string::npos; open = open ? message.rfind('(', open - 1) : std::string::npos) {
        float x = 0, y = 0;
        if (std::sscanf(message.c_str() + open, "(%f, %f)", &x, &y) == 2) {
            at = {x, y, 0};
            return true;
        }
        if (open == 0) break;
    }
    return false;
}


}  // namespace

Finding ReadFinding(const std::string& message, const std::vector<std::vector<Vector3>>& paths) {
    Finding f;
    f.message = message;
    // "FILE:LINE: field: text"; a problem of the whole file has no field.
    size_t start = message.find(": ");
    // In "a.json:12: speed: too fast" the first colon followed by a space ends the line number and
    // the second ends the field, giving "speed". Without a second one the field stays empty.
    if (start != std::string::npos) {
        size_t end = message.find(": ", start + 2);
        if (end != std::string::npos) f.field = message.substr(start + 2, end - start - 2);
    }
    // The message's path number is used as an index from 0, so one outside the draft's paths is
    // ignored and no node is looked for.
    int k = -1;
    if (size_t at = message.find("path "); at != std::string::npos && std::sscanf(message.c_str() + at, "path %d of", &k) == 1 &&
                                           k >= 0 && k < static_cast<int>(paths.size()))
        f.path = k;
    if (f.path < 0) return f;
    const std::vector<Vector3>& nodes = paths[static_cast<size_t>(f.path)];
    if (nodes.empty()) return f;
    Vector3 point;
    if (!LastPoint(message, point)) {
        // A fault of the path's end (its last stretch hidden): the hole.
        f.node = static_cast<int>(nodes.size()) - 1;
        return f;
    }
    float best = 1e30f;
    for (size_t i = 0; i < nodes.size(); ++i) {
        float d = std::hypot(nodes[i].x - point.x, nodes[i].y - point.y);
        if (d < best) best = d, f.node = static_cast<int>(i);
    }
    return f;
}

LevelDraft LevelDraft::Open(const platform::Content& content, int level) {
    LevelDraft d;
    d.level_ = level;
    const std::string file = core::LevelFile(level);
    if (!content.Exists(file)) {
        d.isNew_ = true;
        d.state_.fields = NewLevelFields();
        d.state_.paths = {NewPath()};
    } else {
        d.state_.fields = content.ReadJson(file);
        std::string set = d.state_.fields.value("paths", std::string());
        for (const json& c : content.RootComponents(set, core::kPathNodesType)) {
            // Added before the nodes are looked at, so a component without usable nodes still
            // holds its place and the paths after it keep their numbers.
            std::vector<Vector3>& nodes = d.state_.paths.emplace_back();
            auto it = c.find("nodes");
            if (it == c.end() || !it->is_array()) continue;
            for (const json& n : *it) {
                try {
                    nodes.push_back(Rounded(platform::detail::ParseValue<Vector3>(n)));
                } catch (const std::exception&) {
                    // Not a point: the loader reports it; the draft leaves it out.
                }
            }
        }
        if (d.state_.paths.empty()) d.state_.paths = {NewPath()};
    }
    // Asked before the next line overwrites the field. A level 12 that names Path_Level_3 gets
    // those nodes under Path_Level_12, so editing it leaves the other set alone.
    const bool ownSet = d.state_.fields.value("paths", std::string()) == d.PathSetName();
    d.state_.fields["paths"] = d.PathSetName();
    if (ownSet && content.HasTemplate(d.PathSetName())) d.pathSetOnDisk_ = d.PathSetText();
    return d;
}

LevelDraft LevelDraft::Make(int level, json fields, std::vector<std::vector<Vector3>> paths) {
    LevelDraft d;
    d.level_ = level;
    d.state_.fields = std::move(fields);
    for (auto& nodes : paths)
        for (Vector3& p : nodes) p = Rounded(p);
    d.state_.paths = std::move(paths);
    d.state_.fields["paths"] = d.PathSetName();
    return d;
}

// Must run before the state is altered, since it stores the state as it is now. A new edit makes
// the redo states invalid, so they go.
void LevelDraft::Change() {
    undo_.push_back(state_);
    redo_.clear();
}

void LevelDraft::Begin() { Change(); }

// Stores no undo step, so Begin has to run once before a row of drags. An index out of range
// throws.
void LevelDraft::Drag(int path, int node, Vector3 at) {
    state_.paths.at(static_cast<size_t>(path)).at(static_cast<size_t>(node)) = Rounded(at);
}

void LevelDraft::Move(int path, int node, Vector3 at) {
    Change();
    Drag(path, node, at);
}

void LevelDraft::Insert(int path, int index, Vector3 at) {
    auto& nodes = state_.paths.at(static_cast<size_t>(path));
    // An index equal to the size appends. Testing before Change keeps a refused insert out of the
    // undo list.
    if (index < 0 || index > static_cast<int>(nodes.size())) return;
    Change();
    nodes.insert(nodes.begin() + index, Rounded(at));
}

bool LevelDraft::Remove(int path, int node) {
    auto& nodes = state_.paths.at(static_cast<size_t>(path));
    if (nodes.size() <= 2 || node < 0 || node >= static_cast<int>(nodes.size())) return false;
    Change();
    nodes.erase(nodes.begin() + node);
    return true;
}

bool LevelDraft::AddPath() {
    if (state_.paths.size() >= static_cast<size_t>(core::kMaxPaths)) return false;
    Change();
    state_.paths.push_back(NewSecondPath());
    // numPaths follows the number of paths; RemovePath takes the field out again when one path is
    // left.
    state_.fields["numPaths"] = state_.paths.size();
    return true;
}

bool LevelDraft::RemovePath(int path) {
    if (state_.paths.size() <= 1 || path < 0 || path >= static_cast<int>(state_.paths.size())) return false;
    Change();
    state_.paths.erase(state_.paths.begin() + path);
    if (state_.paths.size() == 1)
        state_.fields.erase("numPaths");
    else
        state_.fields["numPaths"] = state_.paths.size();
    return true;
}

std::vector<std::string> LevelDraft::LoaderProblems(platform::Content& content, const json& fields) const {
    std::vector<std::string> problems;
    try {
        // ReadLevel finds the nodes in content by name, so the template has to be in place before
        // it runs.
        content.PutTemplate(platform::JsonFile(PathSetFile(level_), PathSetText()), PathSetName());
        (void)core::ReadLevel(content, platform::JsonFile(core::LevelFile(level_), fields.dump(2) + "\n"), problems);
    } catch (const platform::ContentError& e) {
        problems.push_back(e.what());
    }
    // "FILE:LINE: field: text" without "FILE:LINE: ": the same problem on another line is the same.
    for (std::string& p : problems) {
        // "a.json:12: speed: too fast" becomes "speed: too fast". A field added higher up shifts
        // the lines, and old problems would otherwise look new to Set.
        const size_t at = p.find(": ");
        if (at != std::string::npos) p.erase(0, at + 2);
    }
    return problems;
}

// Works on a copy that is moved in at the end, so a refusal leaves the draft as it was. Only
// problems that were not there before count: a draft with a bad score can still have its speed
// changed.
bool LevelDraft::Set(platform::Content& content, const std::string& pointer, const json& value, std::string& why) {
    json changed = state_.fields;
    try {
        const json::json_pointer at(pointer);
        if (value.is_null()) {
            // Removing an absent key changes nothing. Erasing by key throws for an array element,
            // which the catch below turns into a refusal.
            if (changed.contains(at)) changed[at.parent_pointer()].erase(at.back());
        } else {
            changed[at] = value;
        }
    } catch (const json::exception& e) {
        why = e.what();
        return false;
    }
    if (changed == state_.fields) return true;
    const std::vector<std::string> before = LoaderProblems(content, state_.fields);
    for (const std::string& p : LoaderProblems(content, changed))
        if (std::find(before.begin(), before.end(), p) == before.end()) {
            why = p;
            return false;
        }
    Change();
    state_.fields = std::move(changed);
    return true;
}

int LevelDraft::numWaves() const {
    auto it = state_.fields.find("attacks");
    return it != state_.fields.end() && it->is_array() ? static_cast<int>(it->size()) : 0;
}

bool LevelDraft::AddWave(int k) {
    const int n = numWaves();
    if (n >= core::kMaxWaves) return false;
    Change();
    // A missing field appears here as null, and one of another type counted as no waves, so both
    // become an array before the insert.
    json& waves = state_.fields["attacks"];
    if (!waves.is_array()) waves = json::array();
    // A copy of the wave it follows is the likeliest start; the first is a random wave.
    json wave = k >= 0 && k < n ? waves[static_cast<size_t>(k)] : json{{"ballFrom", 16}, {"ballTo", 20}};
    // With 3 waves, k = 0 puts the copy at 1, k = -1 puts a random wave at the front, and a larger
    // k is clamped to 3, which appends.
    waves.insert(waves.begin() + std::clamp(k + 1, 0, n), std::move(wave));
    return true;
}

bool LevelDraft::RemoveWave(int k) {
    const int n = numWaves();
    if (n <= 1 || k < 0 || k >= n) return false;
    Change();
    json& waves = state_.fields["attacks"];
    waves.erase(waves.begin() + k);
    return true;
}

bool LevelDraft::MoveWave(int k, int by) {
    const int n = numWaves(), to = k + by;
    if (k < 0 || k >= n || to < 0 || to >= n || by == 0) return false;
    Change();
    json& waves = state_.fields["attacks"];
    // The target is the place in the finished list: moving A of A, B, C by 2 leaves B, C, and
    // inserting at 2 gives B, C, A.
    json wave = std::move(waves[static_cast<size_t>(k)]);
    waves.erase(waves.begin() + k);
    waves.insert(waves.begin() + to, std::move(wave));
    return true;
}

bool LevelDraft::Undo() {
    if (undo_.empty()) return false;
    redo_.push_back(std::move(state_));
    state_ = std::move(undo_.back());
    undo_.pop_back();
    return true;
}

bool LevelDraft::Redo() {
    if (redo_.empty()) return false;
    undo_.push_back(std::move(state_));
    state_ = std::move(redo_.back());
    redo_.pop_back();
    return true;
}

std::string LevelDraft::LevelText() const { return state_.fields.dump(2) + "\n"; }

std::string LevelDraft::PathSetText() const {
    json components = json::array({json{{"type", "Paths"}}});
    for (const auto& path : state_.paths) {
        json nodes = json::array();
        for (const Vector3& p : path) nodes.push_back(json::array({Written(p.x), Written(p.y), 0}));
        components.push_back(json{{"type", core::kPathNodesType}, {"nodes", std::move(nodes)}});
    }
    json doc{{"format", 1},
             {"comment", "Made in the level editor for level " + std::to_string(level_) + "."},
             {"templates", {{PathSetName(), {{"tag", "Paths"}, {"components", std::move(components)}}}}}};
    return doc.dump(2) + "\n";
}

std::vector<Finding> LevelDraft::Check(platform::Content& content) const {
    std::vector<std::string> problems;
    try {
        content.PutTemplate(platform::JsonFile(PathSetFile(level_), PathSetText()), PathSetName());
        platform::JsonFile file(core::LevelFile(level_), LevelText());
        core::Attacks level = core::ReadLevel(content, file, problems);
        // Fairness is judged only on a level the loader had nothing against.
        if (problems.empty()) problems = level::CheckFairness(content, file, level);
    } catch (const platform::ContentError& e) {
        problems.push_back(e.what());
    }
    std::vector<Finding> out;
    for (const std::string& p : problems) out.push_back(ReadFinding(p, state_.paths));
    return out;
}

void LevelDraft::PutBackPathSet(platform::Content& content) const {
    // An empty text means there is no set to go back to, and content stays as it is.
    if (!pathSetOnDisk_.empty()) content.PutTemplate(platform::JsonFile(PathSetFile(level_), pathSetOnDisk_), PathSetName());
}

bool LevelDraft::Save(platform::Content& content, const std::filesystem::path& overlay, std::string& why) {
    if (overlay.empty()) {
        why = "Not saved: start the game with --content-dir FOLDER to save levels into it";
        return false;
    }
    const std::vector<Finding> findings = Check(content);
    if (!findings.empty()) {
        why = "Not saved: " + findings.front().message;
        return false;
    }
    // The path set first: a level file naming a path set that is not there yet would not load.
    if (!platform::WriteWholeFile(overlay / PathSetFile(level_), PathSetText(), why)) return false;
    // Updated as soon as the set is on disk, even if writing the level file then fails.
    pathSetOnDisk_ = PathSetText();
    return platform::WriteWholeFile(overlay / core::LevelFile(level_), LevelText(), why);
}

}  // namespace editor
