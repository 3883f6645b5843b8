#include "level/LevelFairness.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "chain/PathGeometry.h"
#include "core/LevelLoader.h"
#include "core/ListBalls.h"
#include "platform/Content.h"
#include "platform/JsonFile.h"
#include "platform/Registry.h"

namespace level {

namespace {
using nlohmann::json;
using platform::Vector3;
using Shooter = core::BallShooterDefs::Type;

std::string Point(Vector3 p) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", p.x, p.y);
    return buf;
}

std::string Number(float v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// The node lists of a path set, in path order; a node that is not a point is left out
// (the template check reports it).
std::vector<std::vector<Vector3>> PathNodes(const platform::Content& content, const std::string& paths) {
    std::vector<std::vector<Vector3>> out;
    for (const json& c : content.RootComponents(paths, core::kPathNodesType)) {
        std::vector<Vector3>& nodes = out.emplace_back();
        auto it = c.find("nodes");
        if (it == c.end() || !it->is_array()) continue;
        for (const json& n : *it) {
            try {
                nodes.push_back(platform::detail::ParseValue<Vector3>(n));
            } catch (const platform::ContentError&) {
            }
        }
    }
    return out;
}

// How far a waypoint lies on the launcher's side of fire, for the sliding launchers: the
// launcher slides along its row (Up, Down) or column (Left, Right) and fires one way, so a
// waypoint must lie that way, clear of the line it slides along. Negative: behind the line.
float AheadOfLine(Shooter type, Vector3 cannon, Vector3 p) {
    switch (type) {
        case Shooter::Up: return p.y - cannon.y;
        case Shooter::Down: return cannon.y - p.y;
        case Shooter::Left: return cannon.x - p.x;
        case Shooter::Right: return p.x - cannon.x;
        default: return 0;
    }
}

const char* LineName(Shooter type) {
    return type == Shooter::Up || type == Shooter::Down ? "row" : "column";
}

// Where a shot at p leaves from: the launcher, or for a sliding one its place on its row
// or column level with p.
Vector3 ShotFrom(Shooter type, Vector3 cannon, Vector3 p) {
    switch (type) {
        case Shooter::Up:
        case Shooter::Down: return {p.x, cannon.y, 0};
        case Shooter::Left:
        case Shooter::Right: return {cannon.x, p.y, 0};
        default: return {cannon.x, cannon.y, 0};
    }
}

float DistanceToSegment(Vector3 p, Vector3 a, Vector3 b) {
    const float dx = b.x - a.x, dy = b.y - a.y, ll = dx * dx + dy * dy;
    float t = ll > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / ll : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// A straight shot from the launcher to p meets a marble on path w first.
bool Behind(Shooter type, Vector3 cannon, Vector3 p, const std::vector<Vector3>& w) {
    const Vector3 from = ShotFrom(type, cannon, p);
    for (const Vector3& q : w)
        if (DistanceToSegment(q, from, p) < 2 * core::SphereDefs::RADIUS) return true;
    return false;
}

// How finely the way between a boss's points is sampled.
constexpr float kBossStep = 0.1f;

// A boss that loses a life to each marble passing through it, and the points it stands at.
struct ContactBoss {
    std::string name;
    std::vector<Vector3> stops;  // where it starts, its marker points and the way between them
};

// The life managers a marble hurts by passing through; the others follow chain counters.
bool HurtByMarbles(const std::string& type) {
    return type == "BossManager" || type == "BossManagerDacBiet" || type == "BaBossManager1";
}

// The contact bosses among the board's children, read as the board's file writes them. A
// movement names its points by child name; the board stands at its root position.
std::vector<ContactBoss> ContactBosses(const platform::Content& content, const std::string& board) {
    std::vector<ContactBoss> out;
    const std::optional<std::string> file = content.TemplateFile(board);
    if (!file) return out;
    json doc;
    try {
        doc = content.ReadJson(*file);
    } catch (const platform::ContentError&) {
        return out;
    }
    const json& root = doc["templates"][board];
    auto children = root.find("children");
    if (children == root.end() || !children->is_array()) return out;
    const Vector3 origin = content.TemplatePosition(board).value_or(Vector3{});
    auto place = [&](const json& o) {
        auto it = o.find("position");
        try {
            return origin + (it == o.end() ? Vector3{} : platform::detail::ParseValue<Vector3>(*it));
        } catch (const platform::ContentError&) {
            return origin;
        }
    };
    auto named = [&](const std::string& name) -> const json* {
        for (const json& c : *children)
            if (c.is_object() && c.value("name", "") == name) return &c;
        return nullptr;
    };
    for (const json& child : *children) {
        if (!child.is_object() || !child.contains("components") || !child["components"].is_array()) continue;
        const json& components = child["components"];
        bool contact = false;
        for (const json& c : components) contact |= c.is_object() && HurtByMarbles(c.value("type", ""));
        if (!contact) continue;
        ContactBoss& boss = out.emplace_back();
        boss.name = child.value("name", "");
        boss.stops.push_back(place(child));
        for (const json& c : components) {
            if (!c.is_object()) continue;
            std::vector<Vector3> round;  // A, B and C as the movement goes round them
            for (const char* field : {"A", "B", "C", "startPoint", "startPos", "currentPos"}) {
                auto it = c.find(field);
                if (it == c.end() || !it->is_string()) continue;
                const json* point = named(it->get<std::string>());
                if (!point) continue;
                boss.stops.push_back(place(*point));
                if (field[1] == '\0') round.push_back(place(*point));
            }
            // A boss that walks or glides between its points can be hit on the way.
            const std::string type = c.value("type", "");
            if ((type == "Move" || type == "BossMoi" || type == "MoveLaser") && round.size() > 1)
                for (size_t i = 0; i < round.size(); ++i) {
                    const Vector3 a = round[i], b = round[(i + 1) % round.size()];
                    const int steps = std::max(1, static_cast<int>(std::ceil(Vector3::Distance(a, b) / kBossStep)));
                    for (int k = 1; k < steps; ++k) boss.stops.push_back(a + (b - a) * (static_cast<float>(k) / steps));
                }
        }
    }
    return out;
}

const char* ShooterName(Shooter type) {
    for (const auto& [name, value] : platform::EnumNames<Shooter>::values)
        if (value == type) return name;
    return "?";
}
}  // namespace

std::vector<std::string> CheckFairness(const platform::Content& content, const platform::JsonFile& file,
                                       const core::Attacks& level) {
    std::vector<std::string> problems;
    const json& doc = file.json();
    auto at = [&](const char* key) {
        auto it = doc.find(key);
        return file.At(it == doc.end() ? doc : *it) + ": " + key + ": ";
    };
    // Without a cannonPosition the launcher stays where the play scene puts it: the board centre.
    const Vector3 cannon = level.cannonPosition.value_or(Vector3{});
    const std::string set = platform::detail::Quote(level.paths.name);
    const float r = core::SphereDefs::RADIUS;
    const bool sliding = level.shooterType != Shooter::Rotate;

    std::vector<std::vector<Vector3>> waypoints;
    for (const auto& nodes : PathNodes(content, level.paths.name)) waypoints.push_back(chain::PathGeometry::BuildWaypoints(nodes));
    for (size_t k = 0; k < waypoints.size(); ++k) {
        const std::vector<Vector3>& w = waypoints[k];
        const std::string path = "path " + std::to_string(k) + " of " + set;
        // The worst waypoint of each rule.
        const Vector3* off = nullptr;
        float offBy = 0;
        const Vector3* near = nullptr;
        float nearest = kLauncherClearance;
        for (const Vector3& p : w) {
            float out = std::max(std::abs(p.x) + r - kBoardHalfWidth, std::abs(p.y) + r - kBoardHalfHeight);
            if (out > offBy) offBy = out, off = &p;
            float d = sliding ? AheadOfLine(level.shooterType, cannon, p) : Vector3{p.x - cannon.x, p.y - cannon.y, 0}.Magnitude();
            if (d < nearest) nearest = d, near = &p;
        }
        if (off)
            problems.push_back(at("paths") + path + " runs off the board at " + Point(*off) +
                               ": the launcher cannot reach a marble there");
        if (near && sliding)
            problems.push_back(at("shooterType") + "the " + ShooterName(level.shooterType) + " launcher slides along its " +
                               LineName(level.shooterType) + " through " + Point(cannon) + " and fires one way; " + path +
                               " comes to " + Point(*near) + ", " +
                               (nearest < 0 ? "behind it" : Number(nearest) + " from it") + " (keep " +
                               Number(kLauncherClearance) + " ahead)");
        else if (near)
            problems.push_back(at(level.cannonPosition ? "cannonPosition" : "paths") + path + " passes " +
                               Number(nearest) + " from the launcher at " + Point(cannon) + ", at " + Point(*near) +
                               " (keep " + Number(kLauncherClearance) + ")");
        // Two chains: the other one never clears for good, so it must not hide this one's
        // front on its last stretch before the hole.
        if (waypoints.size() == 2 && w.size() > 1) {
            const std::vector<Vector3>& other = waypoints[1 - k];
            bool seen = false;
            float along = 0;
            for (size_t i = w.size() - 1; i > 0 && along < kHoleEnd && !seen; --i) {
                seen = !Behind(level.shooterType, cannon, w[i], other);
                along += Vector3{w[i].x - w[i - 1].x, w[i].y - w[i - 1].y, 0}.Magnitude();
            }
            if (!seen)
                problems.push_back(at("paths") + path + ": its last " + Number(kHoleEnd) + " before the hole lie behind path " +
                                   std::to_string(1 - k) + ": no straight shot reaches that chain's front past the other chain");
        }
    }

    // A boss hurt by marbles passing through it must be in a straight shot past the rows at
    // some point it stands at: the chains keep coming, so rows in the way never clear for good.
    if (!level.quad.empty()) {
        for (const ContactBoss& boss : ContactBosses(content, level.quad.name)) {
            bool seen = false;
            for (const Vector3& stop : boss.stops) {
                bool clear = true;
                for (const auto& w : waypoints) clear = clear && !Behind(level.shooterType, cannon, stop, w);
                seen = seen || clear;
            }
            if (!seen)
                problems.push_back(at("quad") + "the boss " + platform::detail::Quote(boss.name) + " of " +
                                   platform::detail::Quote(level.quad.name) + " stands behind the rows everywhere it goes (" +
                                   Point(boss.stops.front()) + " first): no straight shot reaches it past the chains");
        }
    }

    // Listed colours beyond the level's colour count.
    auto waves = doc.find("attacks");
    for (size_t i = 0; i < level.attacks.size(); ++i) {
        const core::Attack& a = level.attacks[i];
        if (a.IsRandom()) continue;
        for (const std::string& token : core::SplitListBalls(a.listBalls)) {
            if (token.size() != 1 || token[0] < '1' || token[0] > '0' + core::kMaxColors) continue;
            if (token[0] - '0' <= level.numColors) continue;
            const json& wave = (*waves)[i];
            auto lb = wave.find("listBalls");
            problems.push_back(file.At(lb == wave.end() ? wave : *lb) + ": attacks[" + std::to_string(i) +
                               "].listBalls: colour " + token + " is not one of the level's " +
                               std::to_string(level.numColors) + " colours (numColors)");
            break;
        }
    }
    return problems;
}

std::vector<std::string> CheckLevels(const platform::Content& content) {
    std::vector<std::string> problems = core::CheckLevels(content);
    const std::string head = core::LevelFile(1).substr(0, core::LevelFile(1).find('1'));
    for (const std::string& name : content.List("levels")) {
        if (name.rfind(head, 0) != 0) continue;
        try {
            platform::JsonFile file = content.ReadJsonFile(name);
            std::vector<std::string> own;
            core::Attacks level = core::ReadLevel(content, file, own);
            if (!own.empty()) continue;  // reported by core::CheckLevels
            for (auto& p : CheckFairness(content, file, level)) problems.push_back(std::move(p));
        } catch (const platform::ContentError&) {
            // reported by core::CheckLevels
        }
    }
    return problems;
}

}  // namespace level
