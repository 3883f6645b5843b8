#include "core/LevelLoader.h"

#include <charconv>
#include <functional>
#include <map>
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
constexpr int kMaxTemplateDepth = 32;

// Reads fields of one JSON object, reporting each problem under a prefix.
class FieldReader {
public:
    FieldReader(const json& obj, std::string where, std::vector<std::string>& problems)
        : obj_(obj), where_(std::move(where)), problems_(problems) {}

    // Reads key into out when present; false when present but wrong.
    template <class T>
    bool Read(const char* key, T& out) {
        known_.push_back(key);
        auto it = obj_.find(key);
        if (it == obj_.end()) return true;
        try {
            out = platform::detail::ParseValue<T>(*it);
            return true;
        } catch (const platform::ContentError& e) {
            Problem(key, e.what());
            return false;
        }
    }
    // A key this reader handles itself.
    const json* Take(const char* key) {
        known_.push_back(key);
        auto it = obj_.find(key);
        return it == obj_.end() ? nullptr : &*it;
    }
    void Problem(const std::string& key, const std::string& message) {
        problems_.push_back(where_ + platform::detail::Shorten(key) + ": " + message);
    }
    // Reports every key no Read or Take asked for.
    void CheckUnknown() {
        for (auto it = obj_.begin(); it != obj_.end(); ++it) {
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
    const json& obj_;
    std::string where_;
    std::vector<std::string>& problems_;
    std::vector<const char*> known_;
};

void ReadItemConfig(const json& j, const std::string& where, ItemConfig& out, std::vector<std::string>& problems) {
    FieldReader r(j, where, problems);
    r.Read("maxItems", out.maxItems);
    r.Read("randomCoef", out.randomCoef);
    r.Read("minExplodeBalls", out.minExplodeBalls);
    r.Read("gapTime", out.gapTime);
    r.CheckUnknown();
}

Attack ReadAttack(const json& j, const std::string& where, std::vector<std::string>& problems) {
    Attack a;
    FieldReader r(j, where, problems);
    bool listOk = r.Read("listBalls", a.listBalls);
    bool ok = r.Read("ballFrom", a.ballFrom);
    ok = r.Read("ballTo", a.ballTo) && ok;
    r.Read("delay", a.delay);
    r.Read("numHidden", a.numHidden);
    r.Read("numBlack", a.numBlack);
    r.Read("numGhost", a.numGhost);
    r.CheckUnknown();
    const std::string most = " is more than a wave may hold (" + std::to_string(kMaxWaveBalls) + ")";
    if (listOk && !a.listBalls.empty()) {
        if (auto err = ListBallsError(a.listBalls)) r.Problem("listBalls", *err);
        if (size_t n = SplitListBalls(a.listBalls).size(); n > static_cast<size_t>(kMaxWaveBalls))
            r.Problem("listBalls", std::to_string(n) + " balls" + most);
    }
    if (a.delay < 0) r.Problem("delay", "must not be negative");
    for (auto [key, value] : {std::pair{"numHidden", a.numHidden}, {"numBlack", a.numBlack}, {"numGhost", a.numGhost}}) {
        if (value < 0) r.Problem(key, "must not be negative");
        if (value > kMaxWaveBalls) r.Problem(key, std::to_string(value) + most);
    }
    if (listOk && a.IsRandom() && ok) {
        if (a.ballFrom < 1) r.Problem("ballFrom", "a random wave needs at least 1 ball");
        else if (a.ballFrom > kMaxWaveBalls) r.Problem("ballFrom", std::to_string(a.ballFrom) + most);
        else if (a.ballTo < a.ballFrom) r.Problem("ballTo", "is smaller than ballFrom");
        else if (a.ballTo > kMaxWaveBalls) r.Problem("ballTo", std::to_string(a.ballTo) + most);
    }
    return a;
}

std::string ShooterTypeNames() {
    std::string s;
    for (const auto& [name, value] : platform::EnumNames<BallShooterDefs::Type>::values)
        s += (s.empty() ? "" : ", ") + std::string(name) + " " + std::to_string(static_cast<int>(value));
    return s;
}

Attacks ReadLevelWith(const LevelTemplates& templates, const std::string& file, const json& doc,
                      std::vector<std::string>& problems) {
    Attacks level;
    if (!doc.is_object()) {
        problems.push_back(file + ": expected an object at the top");
        return level;
    }
    FieldReader r(doc, file + ": ", problems);
    if (const json* f = r.Take("format"); !f)
        r.Problem("format", "missing (the current format is " + std::to_string(kLevelFormat) + ")");
    else if (!f->is_number_integer() || f->get<int>() != kLevelFormat)
        r.Problem("format", platform::detail::Excerpt(*f) + " is not supported (expected " + std::to_string(kLevelFormat) + ")");
    r.Read("speed", level.speed);
    bool numPathsOk = r.Read("numPaths", level.numPaths);
    r.Read("maxSameBalls", level.maxSameBalls);
    r.Read("sameBallCoef", level.sameBallCoef);
    if (const json* ic = r.Take("itemConfig")) {
        if (!ic->is_object()) r.Problem("itemConfig", "expected an object, found " + platform::detail::JsonTypeName(*ic));
        else ReadItemConfig(*ic, file + ": itemConfig.", level.itemConfig, problems);
    }
    if (const json* waves = r.Take("attacks")) {
        if (!waves->is_array()) {
            r.Problem("attacks", "expected an array of waves, found " + platform::detail::JsonTypeName(*waves));
        } else if (waves->size() > static_cast<size_t>(kMaxWaves)) {
            r.Problem("attacks", std::to_string(waves->size()) + " waves is more than a level may have (" +
                                     std::to_string(kMaxWaves) + ")");
        } else {
            for (size_t i = 0; i < waves->size(); ++i) {
                std::string where = file + ": attacks[" + std::to_string(i) + "]";
                const json& w = (*waves)[i];
                if (!w.is_object()) {
                    problems.push_back(where + ": expected a wave object, found " + platform::detail::JsonTypeName(w));
                    continue;
                }
                level.attacks.push_back(ReadAttack(w, where + ".", problems));
            }
        }
    }
    if (r.Read("shooterType", level.shooterType)) {
        int v = static_cast<int>(level.shooterType);
        if (v < 0 || v >= BallShooterDefs::kTypeCount)
            r.Problem("shooterType", std::to_string(v) + " is out of range (" + ShooterTypeNames() + ")");
    }
    if (const json* c = r.Take("cannonPosition"); c && !c->is_null()) {
        try {
            level.cannonPosition = platform::detail::ParseValue<platform::Vector3>(*c);
        } catch (const platform::ContentError& e) {
            r.Problem("cannonPosition", e.what());
        }
    }
    bool quadOk = r.Read("quad", level.quad);
    bool pathsOk = r.Read("paths", level.paths);
    r.Read("score", level.score);
    r.CheckUnknown();

    if (level.speed <= 0) r.Problem("speed", "must be positive");
    if (numPathsOk && (level.numPaths < 1 || level.numPaths > kMaxPaths))
        r.Problem("numPaths", std::to_string(level.numPaths) + " is out of range (1 to " + std::to_string(kMaxPaths) + ")");
    if (quadOk && !level.quad.empty() && !templates.Has(level.quad.name))
        r.Problem("quad", "unknown template " + platform::detail::Quote(level.quad.name));
    if (pathsOk && level.paths.empty()) r.Problem("paths", "missing: a level needs a path set template");
    if (pathsOk && !level.paths.empty()) {
        if (!templates.Has(level.paths.name)) {
            r.Problem("paths", "unknown template " + platform::detail::Quote(level.paths.name));
        } else {
            auto counts = templates.PathNodeCounts(level.paths.name);
            if (numPathsOk && static_cast<int>(counts.size()) != level.numPaths)
                r.Problem("numPaths", std::to_string(level.numPaths) + ", but path set " + platform::detail::Quote(level.paths.name) + " has " +
                                          std::to_string(counts.size()) + (counts.size() == 1 ? " path" : " paths"));
            for (size_t k = 0; k < counts.size(); ++k)
                if (counts[k] == 0)
                    r.Problem("paths", "path " + std::to_string(k) + " of " + platform::detail::Quote(level.paths.name) + " has no nodes");
        }
    }
    return level;
}

// The level number of "levels/Level_<n>.json", or 0 when the name is not one.
int LevelNumberOf(const std::string& file) {
    std::string head = std::string(kFolder) + "/" + kPrefix;
    if (file.rfind(head, 0) != 0 || file.size() < head.size() + 6 || file.substr(file.size() - 5) != ".json") return 0;
    std::string digits = file.substr(head.size(), file.size() - head.size() - 5);
    int n = 0;
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec != std::errc() || p != digits.data() + digits.size() || n < 1 || digits[0] == '0') return 0;
    return n;
}
}  // namespace

// The template files as written, so a level can be checked against a path set's nodes
// without building it (the path components live in chain/, above this folder).
struct LevelTemplates::Files {
    std::map<std::string, json, std::less<>> templates;
};

LevelTemplates::LevelTemplates(const platform::Content& content) : content_(content), files_(std::make_unique<Files>()) {
    for (const std::string& file : content.List("templates")) {
        try {
            json doc = content.ReadJson(file);
            if (!doc.is_object() || !doc.contains("templates") || !doc["templates"].is_object()) continue;
            for (auto it = doc["templates"].begin(); it != doc["templates"].end(); ++it)
                if (it.value().is_object()) files_->templates.emplace(it.key(), it.value());
        } catch (const platform::ContentError&) {
            // The content check reports broken template files.
        }
    }
}

LevelTemplates::~LevelTemplates() = default;

bool LevelTemplates::Has(const std::string& name) const {
    return content_.loaded() ? content_.HasTemplate(name) : files_->templates.count(name) > 0;
}

std::vector<size_t> LevelTemplates::PathNodeCounts(const std::string& name, int depth) const {
    auto it = files_->templates.find(name);
    if (it == files_->templates.end() || depth > kMaxTemplateDepth) return {};
    const json& t = it->second;
    std::vector<size_t> counts;
    if (auto base = t.find("template"); base != t.end() && base->is_string())
        counts = PathNodeCounts(base->get<std::string>(), depth + 1);
    auto nodeCount = [](const json& c) -> size_t {
        auto n = c.find("nodes");
        return n != c.end() && n->is_array() ? n->size() : 0;
    };
    if (auto comps = t.find("components"); comps != t.end() && comps->is_array())
        for (const json& c : *comps)
            if (c.is_object() && c.value("type", json()) == kPathNodesType) counts.push_back(nodeCount(c));
    // An override sets the fields of the first component of its type.
    if (auto ov = t.find("override"); ov != t.end() && ov->is_object() && !counts.empty())
        if (auto p = ov->find(kPathNodesType); p != ov->end() && p->is_object() && p->contains("nodes"))
            counts[0] = nodeCount(*p);
    return counts;
}

Attacks ReadLevel(const LevelTemplates& templates, const std::string& file, const nlohmann::json& doc,
                  std::vector<std::string>& problems) {
    return ReadLevelWith(templates, file, doc, problems);
}

std::string LevelFile(int level) { return std::string(kFolder) + "/" + kPrefix + std::to_string(level) + ".json"; }

Attacks ReadLevel(const platform::Content& content, const std::string& file, const nlohmann::json& doc,
                  std::vector<std::string>& problems) {
    return ReadLevelWith(LevelTemplates(content), file, doc, problems);
}

Attacks LoadLevel(const platform::Content& content, int level) {
    std::string file = LevelFile(level);
    if (level < 1 || !content.Exists(file)) throw platform::ContentError(file + ": there is no level " + std::to_string(level));
    json doc = content.ReadJson(file);
    std::vector<std::string> problems;
    Attacks a = ReadLevel(content, file, doc, problems);
    if (!problems.empty()) throw platform::ContentError(problems.front());
    return a;
}

std::vector<std::string> CheckLevels(const platform::Content& content) {
    std::vector<std::string> problems;
    LevelTemplates templates(content);
    std::set<int> numbers;
    for (const std::string& file : content.List(kFolder)) {
        int n = LevelNumberOf(file);
        if (n == 0) {
            problems.push_back(file + ": not a level file name (expected " + kPrefix + "<n>.json, n from 1)");
            continue;
        }
        numbers.insert(n);
        try {
            ReadLevelWith(templates, file, content.ReadJson(file), problems);
        } catch (const platform::ContentError& e) {
            problems.push_back(e.what());
        }
    }
    if (numbers.empty()) {
        problems.push_back(std::string(kFolder) + ": there are no level files");
        return problems;
    }
    for (int n = 1; n < *numbers.rbegin(); ++n)
        if (!numbers.count(n))
            problems.push_back(LevelFile(n) + ": missing (levels run from 1 to " + std::to_string(*numbers.rbegin()) +
                               " with no gaps)");
    return problems;
}

}  // namespace core
