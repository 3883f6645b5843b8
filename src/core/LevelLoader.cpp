/*
 * Turns level JSON into Attacks records and collects what is wrong with them as text, so one pass
 * can report many faults. ReadLevel does the reading: a FieldReader per JSON object fills the
 * record field by field, then checks that span several fields or need the loaded templates run on
 * the result. All helpers append to one problems vector owned by the caller. LoadLevel turns the
 * first entry into an exception, while CheckLevels runs ReadLevel over the whole folder and then
 * looks for gaps in the numbers. Templates must be loaded before a level can be read.
 */
#include "core/LevelLoader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "core/ListBalls.h"
#include "platform/Content.h"
#include "platform/Registry.h"

namespace core {

namespace {
using nlohmann::json;
constexpr const char* kFolder = "levels";
constexpr const char* kPrefix = "Level_";

// Reads fields of one JSON object of a level file. A problem names the line of the value
// at fault, or of the object when the field is missing, then the field under a prefix.
class FieldReader {
public:
    // Holds references to the file, the object and the problem list, so all three must outlive the
    // reader.
    FieldReader(const platform::JsonFile& file, const json& obj, std::string prefix, std::vector<std::string>& problems)
        : file_(file), obj_(obj), prefix_(std::move(prefix)), problems_(problems) {}

    // Reads key into out when present; false when present but wrong.
    template <class T>
    bool Read(const char* key, T& out) {
        // The key is noted before the lookup, so CheckUnknown can list fields the file left out.
        // Only the pointer is kept, so callers must pass strings that outlive the reader, such as
        // literals.
        known_.push_back(key);
        auto it = obj_.find(key);
        // True does not mean that out was set: an absent field keeps the default the caller put
        // there.
        if (it == obj_.end()) return true;
        try {
            out = platform::detail::ParseValue<T>(*it);
            return true;
        } catch (const platform::ContentError& e) {
            // ParseValue throws before the assignment, so out still holds its default after a
            // failure.
            Problem(key, e.what());
            return false;
        }
    }
    // The same, and the value must lie within [low, high].
    template <class T>
    bool Read(const char* key, T& out, double low, double high) {
        // The plain Read has already stored the value and noted the key. An out-of-range value
        // therefore stays in out, and only the false result and the recorded problem tell the
        // caller. A default kept for an absent field is not range-checked.
        if (!Read(key, out)) return false;
        auto it = obj_.find(key);
        if (it == obj_.end()) return true;
        try {
            platform::detail::CheckNumber(*it, low, high);
            return true;
        } catch (const platform::ContentError& e) {
            Problem(key, e.what());
            return false;
        }
    }
    // A key this reader handles itself.
    const json* Take(const char* key) {
        // Null means the key is absent; a JSON null in the file still gives a valid pointer. The
        // pointer leads into the parsed document and lives no longer than it.
        known_.push_back(key);
        auto it = obj_.find(key);
        return it == obj_.end() ? nullptr : &*it;
    }
    void Problem(const std::string& key, const std::string& message) {
        auto it = obj_.find(key);
        problems_.push_back(file_.At(it == obj_.end() ? obj_ : *it) + ": " + prefix_ + platform::detail::Shorten(key) +
                            ": " + message);
    }
    // Reports every key no Read or Take asked for.
    void CheckUnknown() {
        // Call this after the last Read or Take, or keys asked for later are reported as unknown.
        for (auto it = obj_.begin(); it != obj_.end(); ++it) {
            // A "comment" key is accepted in any object that goes through a reader.
            if (it.key() == "comment") continue;
            bool found = false;
            for (const char* k : known_) found = found || it.key() == k;
            if (found) continue;
            std::string names;
            for (const char* k : known_) names += (names.empty() ? "" : ", ") + std::string(k);
            Problem(it.key(), "unknown field (fields: " + names + ")");
        }
    }

private:
    const platform::JsonFile& file_;
    const json& obj_;
    std::string prefix_;
    std::vector<std::string>& problems_;
    std::vector<const char*> known_;
};

// Fields not in the file keep the defaults of ItemConfig, for example 5 for maxItems.
void ReadItemConfig(const platform::JsonFile& file, const json& j, ItemConfig& out, std::vector<std::string>& problems) {
    FieldReader r(file, j, "itemConfig.", problems);
    r.Read("maxItems", out.maxItems, 0, kMaxItems);
    r.Read("randomCoef", out.randomCoef, 0, 100);
    r.Read("minExplodeBalls", out.minExplodeBalls, 1, kMaxWaveBalls);
    r.Read("gapTime", out.gapTime, 0, kMaxGapTime);
    r.CheckUnknown();
}

// Returns a wave even when it has problems. The fields are read first, one by one; the checks that
// depend on several of them follow.
Attack ReadAttack(const platform::JsonFile& file, const json& j, const std::string& prefix,
                  std::vector<std::string>& problems) {
    Attack a;
    FieldReader r(file, j, prefix, problems);
    bool listOk = r.Read("listBalls", a.listBalls);
    bool ok = r.Read("ballFrom", a.ballFrom);
    // The read stands left of && so that it runs even when ballFrom failed. The other way round,
    // ballTo would be skipped, never noted as known, and then reported as an unknown field.
    ok = r.Read("ballTo", a.ballTo) && ok;
    r.Read("delay", a.delay, 0, kMaxWaveDelay);
    // The three counts are read without a range because the loop below checks them with messages
    // of its own. One that fails to parse stays 0 and passes that loop, so it is reported once.
    r.Read("numHidden", a.numHidden);
    r.Read("numBlack", a.numBlack);
    r.Read("numGhost", a.numGhost);
    r.CheckUnknown();
    const std::string most = " is more than a wave may hold (" + std::to_string(kMaxWaveBalls) + ")";
    // An empty list stands for a random wave and is not checked here. Syntax and length are judged
    // separately, so one text can yield two problems. Empty tokens between doubled separators
    // count as balls too.
    if (listOk && !a.listBalls.empty()) {
        if (auto err = ListBallsError(a.listBalls)) r.Problem("listBalls", *err);
        if (size_t n = SplitListBalls(a.listBalls).size(); n > static_cast<size_t>(kMaxWaveBalls))
            r.Problem("listBalls", std::to_string(n) + " balls" + most);
    }
    for (auto [key, value] : {std::pair{"numHidden", a.numHidden}, {"numBlack", a.numBlack}, {"numGhost", a.numGhost}}) {
        if (value < 0) r.Problem(key, "must not be negative");
        if (value > kMaxWaveBalls) r.Problem(key, std::to_string(value) + most);
    }
    // A listBalls of the wrong type is still empty and would look like a random wave, hence
    // listOk. Only the first failing test reports. With neither field given, ballFrom is 0 and
    // fails at once; ballFrom 5 without ballTo fails because 0 is smaller than 5; 5 and 5 is
    // valid, since ballTo is inclusive.
    if (listOk && a.IsRandom() && ok) {
        if (a.ballFrom < 1) r.Problem("ballFrom", "a random wave needs at least 1 ball");
        else if (a.ballFrom > kMaxWaveBalls) r.Problem("ballFrom", std::to_string(a.ballFrom) + most);
        else if (a.ballTo < a.ballFrom) r.Problem("ballTo", "is smaller than ballFrom");
        else if (a.ballTo > kMaxWaveBalls) r.Problem("ballTo", std::to_string(a.ballTo) + most);
    }
    return a;
}

// Builds a "name number, name number" list from the enum's name table, so the message follows the
// table when it changes.
std::string ShooterTypeNames() {
    std::string s;
    for (const auto& [name, value] : platform::EnumNames<BallShooterDefs::Type>::values)
        s += (s.empty() ? "" : ", ") + std::string(name) + " " + std::to_string(static_cast<int>(value));
    return s;
}

// %g drops trailing zeros: 10 prints as "10" and 0.26 as "0.26", where std::to_string would give
// "10.000000".
std::string Bound(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string PointText(const platform::Vector3& p) { return "(" + Bound(p.x) + ", " + Bound(p.y) + ", " + Bound(p.z) + ")"; }

// Why a point lies where no path node or launcher may be, if it does.
std::optional<std::string> OffTheBoard(const platform::Vector3& p) {
    // The limits themselves are allowed: x = 10 passes and x = 10.5 does not. A point that is off
    // in both ways is reported for x and y only.
    if (std::abs(p.x) > kMaxNodeXY || std::abs(p.y) > kMaxNodeXY)
        return "off the board (x and y " + Bound(-kMaxNodeXY) + " to " + Bound(kMaxNodeXY) + ")";
    if (std::abs(p.z) > kMaxNodeZ)
        return "off the board's plane (z " + Bound(-kMaxNodeZ) + " to " + Bound(kMaxNodeZ) + ")";
    return std::nullopt;
}

// What is wrong with one path's node list, as the path set's template writes it. A node
// that is not a point is the template's own problem; the path is judged by the others.
std::optional<std::string> PathProblem(const json& nodes) {
    // The caller passes an empty array for a missing or malformed node list, so that case ends
    // here as well.
    if (nodes.empty()) return "has no nodes";
    std::vector<platform::Vector3> points;
    for (const json& n : nodes) {
        try {
            points.push_back(platform::detail::ParseValue<platform::Vector3>(n));
        } catch (const platform::ContentError&) {
            continue;
        }
        // Stops at the first node off the board, with text such as "has a node off the board (x
        // and y -10 to 10) at (12, 0, 0)".
        if (auto off = OffTheBoard(points.back())) return "has a node " + *off + " at " + PointText(points.back());
    }
    // Balls roll from the first point to the hole: a path needs two places to be.
    bool distinct = false;
    // Comparing with the first point is enough: if no point differs from it, all are the same.
    for (const auto& p : points) distinct = distinct || !(p == points.front());
    // When no node could be parsed, points is empty and nothing is reported here. The count in the
    // message is that of all nodes, including unparsed ones.
    if (!points.empty() && !distinct)
        return "has fewer than two distinct points (" + std::to_string(nodes.size()) +
               (nodes.size() == 1 ? " node)" : " nodes, all at one place)");
    return std::nullopt;
}

// The level number of "levels/Level_<n>.json", or 0 when the name is not one.
int LevelNumberOf(const std::string& file) {
    std::string head = std::string(kFolder) + "/" + kPrefix;
    // The head "levels/Level_" has 13 characters; the 6 more are one digit and ".json", so
    // "levels/Level_1.json" with 19 is the shortest match. The length test must precede the substr
    // calls, whose unsigned subtractions would otherwise wrap.
    if (file.rfind(head, 0) != 0 || file.size() < head.size() + 6 || file.substr(file.size() - 5) != ".json") return 0;
    std::string digits = file.substr(head.size(), file.size() - head.size() - 5);
    int n = 0;
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // from_chars stops at the first non-digit, so the end pointer test rejects "12a", and the
    // error code catches numbers too big for int. A leading zero is refused because "03" would
    // give 3, while LevelFile(3) names another file.
    if (ec != std::errc() || p != digits.data() + digits.size() || n < 1 || digits[0] == '0') return 0;
    return n;
}
}  // namespace

// Returns whatever could be read, so the record counts only if nothing was added to problems. The
// vector is not cleared, which lets CheckLevels gather several files in one list. The flags ending
// in Ok keep the later checks from judging a field whose own read already failed.
Attacks ReadLevel(const platform::Content& content, const platform::JsonFile& file, std::vector<std::string>& problems) {
    Attacks level;
    const json& doc = file.json();
    if (!content.loaded()) {
        problems.push_back(file.file() + ": cannot be read before the templates are loaded");
        return level;
    }
    if (!doc.is_object()) {
        problems.push_back(file.At(doc) + ": expected an object at the top");
        return level;
    }
    FieldReader r(file, doc, "", problems);
    // The integer test comes first because get<int>() throws on a string. A wrong format does not
    // stop the reading, so problems in the other fields still show.
    if (const json* f = r.Take("format"); !f)
        r.Problem("format", "missing (the current format is " + std::to_string(kLevelFormat) + ")");
    else if (!f->is_number_integer() || f->get<int>() != kLevelFormat)
        r.Problem("format", platform::detail::Excerpt(*f) + " is not supported (expected " + std::to_string(kLevelFormat) + ")");
    r.Read("speed", level.speed, kMinSpeed, kMaxSpeed);
    // Read without a range here; the limits are checked further down, along with the match against
    // the path set.
    bool numPathsOk = r.Read("numPaths", level.numPaths);
    r.Read("maxSameBalls", level.maxSameBalls, 1, kMaxWaveBalls);
    r.Read("sameBallCoef", level.sameBallCoef, 0, kMaxSameBallCoef);
    bool colorsOk = r.Read("numColors", level.numColors);
    if (const json* ic = r.Take("itemConfig")) {
        if (!ic->is_object()) r.Problem("itemConfig", "expected an object, found " + platform::detail::JsonTypeName(*ic));
        else ReadItemConfig(file, *ic, level.itemConfig, problems);
    }
    if (const json* waves = r.Take("attacks")) {
        if (!waves->is_array()) {
            // With too many waves none is read, so the list cannot flood the problems.
            r.Problem("attacks", "expected an array of waves, found " + platform::detail::JsonTypeName(*waves));
        } else if (waves->size() > static_cast<size_t>(kMaxWaves)) {
            r.Problem("attacks", std::to_string(waves->size()) + " waves is more than a level may have (" +
                                     std::to_string(kMaxWaves) + ")");
        } else {
            for (size_t i = 0; i < waves->size(); ++i) {
                std::string wave = "attacks[" + std::to_string(i) + "]";
                const json& w = (*waves)[i];
                if (!w.is_object()) {
                    problems.push_back(file.At(w) + ": " + wave + ": expected a wave object, found " +
                                       platform::detail::JsonTypeName(w));
                    // Skipping leaves level.attacks shorter than the file's array. The index in
                    // messages is the position in the file, not in the record.
                    continue;
                }
                level.attacks.push_back(ReadAttack(file, w, wave + ".", problems));
            }
        }
    }
    if (r.Read("shooterType", level.shooterType)) {
        int v = static_cast<int>(level.shooterType);
        if (v < 0 || v >= BallShooterDefs::kTypeCount)
            r.Problem("shooterType", std::to_string(v) + " is out of range (" + ShooterTypeNames() + ")");
    }
    // An explicit null counts as absent, and the record then holds no position.
    if (const json* c = r.Take("cannonPosition"); c && !c->is_null()) {
        try {
            level.cannonPosition = platform::detail::ParseValue<platform::Vector3>(*c);
            if (auto off = OffTheBoard(*level.cannonPosition))
                r.Problem("cannonPosition", PointText(*level.cannonPosition) + " is " + *off);
        } catch (const platform::ContentError& e) {
            r.Problem("cannonPosition", e.what());
        }
    }
    bool quadOk = r.Read("quad", level.quad);
    bool pathsOk = r.Read("paths", level.paths);
    // Also true when score is absent; the star check then compares against the default of 2000.
    bool scoreOk = r.Read("score", level.score, 1, kMaxScore);
    bool starsOk = true;
    if (const json* st = r.Take("stars")) {
        try {
            if (!st->is_array()) platform::detail::Expected("an array of scores", *st);
            for (const json& e : *st) level.stars.push_back(platform::detail::ParseValue<int>(e));
        } catch (const platform::ContentError& e) {
            // One bad entry drops the whole list, and starsOk then skips the later checks, which
            // would only complain about a half-read list.
            level.stars.clear();
            r.Problem("stars", e.what());
            starsOk = false;
        }
    }
    // Has to follow the last Read and Take above, since it judges by the keys they noted.
    r.CheckUnknown();

    // No stars at all is valid. The tests form a chain in which each relies on the one before, and
    // just the first failure is reported. With score 2000, the list 500, 1000, 2000 passes; 500,
    // 500, 900 fails because equal neighbours do not rise; 500, 1000, 2500 ends beyond the bar.
    if (starsOk && !level.stars.empty()) {
        if (level.stars.size() != static_cast<size_t>(kStarTargets))
            r.Problem("stars", "expected " + std::to_string(kStarTargets) + " scores (one, two and three stars), found " +
                                   std::to_string(level.stars.size()));
        else if (level.stars.front() < 1)
            r.Problem("stars", "the one-star score " + std::to_string(level.stars.front()) + " must be at least 1");
        else if (std::adjacent_find(level.stars.begin(), level.stars.end(), [](int a, int b) { return b <= a; }) !=
                 level.stars.end())
            r.Problem("stars", "the scores must rise from one star to three");
        else if (scoreOk && level.stars.back() > level.score)
            r.Problem("stars", "the three-star score " + std::to_string(level.stars.back()) +
                                   " lies beyond the bar's end (score " + std::to_string(level.score) + ")");
    }
    if (colorsOk && (level.numColors < kMinColors || level.numColors > kMaxColors))
        r.Problem("numColors", std::to_string(level.numColors) + " is out of range (" + std::to_string(kMinColors) + " to " +
                                   std::to_string(kMaxColors) + ")");
    if (numPathsOk && (level.numPaths < 1 || level.numPaths > kMaxPaths))
        r.Problem("numPaths", std::to_string(level.numPaths) + " is out of range (1 to " + std::to_string(kMaxPaths) + ")");
    // The quad is optional, so an empty reference passes; the path set below is required.
    if (quadOk && !level.quad.empty() && !content.HasTemplate(level.quad.name))
        r.Problem("quad", "unknown template " + platform::detail::Quote(level.quad.name));
    if (pathsOk && level.paths.empty()) r.Problem("paths", "missing: a level needs a path set template");
    if (pathsOk && !level.paths.empty()) {
        if (!content.HasTemplate(level.paths.name)) {
            r.Problem("paths", "unknown template " + platform::detail::Quote(level.paths.name));
        } else {
            // Nodes of each path, in path order, as the path set is built.
            std::vector<json> lists;
            // A component without a usable "nodes" array still adds an empty list. This keeps the
            // path count and the indexes right, and PathProblem reports the path as having no
            // nodes.
            for (const json& c : content.RootComponents(level.paths.name, kPathNodesType)) {
                auto nodes = c.find("nodes");
                lists.push_back(nodes != c.end() && nodes->is_array() ? *nodes : json::array());
            }
            if (numPathsOk && static_cast<int>(lists.size()) != level.numPaths)
                r.Problem("numPaths", std::to_string(level.numPaths) + ", but path set " + platform::detail::Quote(level.paths.name) + " has " +
                                          std::to_string(lists.size()) + (lists.size() == 1 ? " path" : " paths"));
            // Path numbers in these messages start at 0.
            for (size_t k = 0; k < lists.size(); ++k)
                if (auto problem = PathProblem(lists[k]))
                    r.Problem("paths", "path " + std::to_string(k) + " of " + platform::detail::Quote(level.paths.name) + " " + *problem);
        }
    }
    return level;
}

// The counterpart of LevelNumberOf: 12 gives "levels/Level_12.json", which reads back as 12.
std::string LevelFile(int level) { return std::string(kFolder) + "/" + kPrefix + std::to_string(level) + ".json"; }

Attacks LoadLevel(const platform::Content& content, int level) {
    std::string file = LevelFile(level);
    if (level < 1 || !content.Exists(file)) throw platform::ContentError(file + ": there is no level " + std::to_string(level));
    std::vector<std::string> problems;
    Attacks a = ReadLevel(content, content.ReadJsonFile(file), problems);
    // Throws before the return, so a caller never receives a record with recorded problems. The
    // remaining problems are dropped; CheckLevels lists them all.
    if (!problems.empty()) throw platform::ContentError(problems.front());
    return a;
}

std::vector<std::string> CheckLevels(const platform::Content& content) {
    std::vector<std::string> problems;
    std::set<int> numbers;
    for (const std::string& file : content.List(kFolder)) {
        int n = LevelNumberOf(file);
        if (n == 0) {
            problems.push_back(file + ": not a level file name (expected " + kPrefix + "<n>.json, n from 1)");
            continue;
        }
        // Noted before the file is read, so a level that fails to load is not also reported as
        // missing.
        numbers.insert(n);
        // An exception from one file becomes an entry in the list, and the loop goes on to the
        // next file.
        try {
            ReadLevel(content, content.ReadJsonFile(file), problems);
        } catch (const platform::ContentError& e) {
            problems.push_back(e.what());
        }
    }
    // Returning here also protects the loop below, which dereferences rbegin() and needs a
    // non-empty set.
    if (numbers.empty()) {
        problems.push_back(std::string(kFolder) + ": there are no level files");
        return problems;
    }
    // The set is ordered, so rbegin() is the highest number. With levels 1, 2 and 5 present, 3 and
    // 4 are reported; 5 itself needs no test.
    for (int n = 1; n < *numbers.rbegin(); ++n)
        if (!numbers.count(n))
            problems.push_back(LevelFile(n) + ": missing (levels run from 1 to " + std::to_string(*numbers.rbegin()) +
                               " with no gaps)");
    return problems;
}

}  // namespace core
