#include "level/LevelFairness.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "chain/PathGeometry.h"
#include "level/CCamera.h"
#include "core/LevelLoader.h"
#include "core/ListBalls.h"
#include "platform/Content.h"
#include "platform/JsonFile.h"
#include "platform/Registry.h"
#include "platform/UIRectTransform.h"

namespace level {

namespace {
using nlohmann::json;

// A member of a file read as it is written, which the content check may not have let
// through: of another type it counts as missing (json::value would throw).
std::string StringOr(const json& j, const char* key, const std::string& fallback) {
    if (!j.is_object()) return fallback;
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}
bool BoolOr(const json& j, const char* key, bool fallback) {
    if (!j.is_object()) return fallback;
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() ? it->get<bool>() : fallback;
}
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

// --- the play HUD as the screen shows it ---

const json* FindComponent(const json& node, const std::string& type) {
    auto cs = node.find("components");
    if (cs == node.end() || !cs->is_array()) return nullptr;
    for (const json& c : *cs)
        if (c.is_object() && StringOr(c, "type", "") == type) return &c;
    return nullptr;
}

template <class T>
T FieldOr(const json* c, const char* key, T fallback) {
    if (!c) return fallback;
    auto it = c->find(key);
    if (it == c->end()) return fallback;
    try {
        return platform::detail::ParseValue<T>(*it);
    } catch (const platform::ContentError&) {
        return fallback;
    }
}

// An interface node with its template, if it is built from one, folded in: the components
// (the node's overrides applied) and the children, the template's first.
struct UiNode {
    std::string name;
    std::vector<json> components;
    std::vector<json> children;
};

UiNode Resolve(const platform::Content& content, const json& node, int depth = 0) {
    UiNode out;
    out.name = StringOr(node, "name", "");
    if (auto t = node.find("template"); t != node.end() && t->is_string() && depth < 8) {
        if (auto file = content.TemplateFile(t->get<std::string>())) {
            const json doc = content.ReadJson(*file);
            const json& templates = doc.at("templates");
            if (auto base = templates.find(t->get<std::string>()); base != templates.end()) {
                UiNode inner = Resolve(content, *base, depth + 1);
                out.components = std::move(inner.components);
                out.children = std::move(inner.children);
                if (out.name.empty()) out.name = t->get<std::string>();
            }
        }
    }
    if (auto cs = node.find("components"); cs != node.end() && cs->is_array())
        for (const json& c : *cs) out.components.push_back(c);
    if (auto ov = node.find("override"); ov != node.end() && ov->is_object())
        for (auto it = ov->begin(); it != ov->end(); ++it)
            for (json& c : out.components)
                if (StringOr(c, "type", "") == it.key() && it->is_object()) {
                    for (auto f = it->begin(); f != it->end(); ++f) c[f.key()] = *f;
                    break;
                }
    if (auto ch = node.find("children"); ch != node.end() && ch->is_array())
        for (const json& c : *ch) out.children.push_back(c);
    return out;
}

const json* Component(const UiNode& node, const std::string& type) {
    for (const json& c : node.components)
        if (StringOr(c, "type", "") == type) return &c;
    return nullptr;
}

// Lays out the node inside parent (canvas pixels, y up) and adds it and its descendants
// that draw something or take taps.
void AddBoxes(const platform::Content& content, const json& node, const platform::UIRect& parent, const std::string& path,
              const std::function<void(const std::string&, const platform::UIRect&)>& add, int depth = 0) {
    if (BoolOr(node, "active", true) == false || depth > 16) return;
    const UiNode n = Resolve(content, node);
    platform::UIRect rect = parent;
    if (const json* rt = Component(n, "RectTransform")) {
        platform::RectTransform layout;
        layout.anchorMin = FieldOr(rt, "anchorMin", layout.anchorMin);
        layout.anchorMax = FieldOr(rt, "anchorMax", layout.anchorMax);
        layout.pivot = FieldOr(rt, "pivot", layout.pivot);
        layout.anchoredPosition = FieldOr(rt, "anchoredPosition", layout.anchoredPosition);
        layout.sizeDelta = FieldOr(rt, "sizeDelta", layout.sizeDelta);
        rect = layout.Layout(parent);
        // Right under the canvas, only what is anchored to an edge of the screen is HUD; a
        // message in the middle (a boss's "Hurry!") shows for a moment over the board by design.
        const bool edge = layout.anchorMin.x == 0 || layout.anchorMin.y == 0 || layout.anchorMax.x == 1 || layout.anchorMax.y == 1;
        if (depth == 0 && !edge) return;
    }
    const std::string here = path.empty() ? n.name : path + "/" + n.name;
    if (Component(n, "Image") || Component(n, "Text") || Component(n, "Button")) add(here, rect);
    for (const json& c : n.children) AddBoxes(content, c, rect, here, add, depth + 1);
}

float DistanceToBox(Vector3 p, const HudBox& b) {
    const float dx = std::max({b.x0 - p.x, 0.0f, p.x - b.x1});
    const float dy = std::max({b.y0 - p.y, 0.0f, p.y - b.y1});
    return std::sqrt(dx * dx + dy * dy);
}

// Screen shapes the HUD rule is held at: both ends of the range and the common phones between.
constexpr float kCheckedAspects[] = {kShortestAspect, 16.0f / 9.0f, 2.0f, 19.5f / 9.0f, kTallestAspect};

std::string AspectName(float aspect) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", aspect);
    return std::string(buf) + ":1";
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
            if (c.is_object() && StringOr(c, "name", "") == name) return &c;
        return nullptr;
    };
    for (const json& child : *children) {
        if (!child.is_object() || !child.contains("components") || !child["components"].is_array()) continue;
        const json& components = child["components"];
        bool contact = false;
        for (const json& c : components) contact |= c.is_object() && HurtByMarbles(StringOr(c, "type", ""));
        if (!contact) continue;
        ContactBoss& boss = out.emplace_back();
        boss.name = StringOr(child, "name", "");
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
            const std::string type = StringOr(c, "type", "");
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

std::vector<HudBox> PlayHudBoxes(const platform::Content& content, float aspect, const std::string& board) {
    std::vector<HudBox> boxes;
    if (!content.Exists("scenes/play.json")) return boxes;
    const json scene = content.ReadJson("scenes/play.json");
    auto objects = scene.find("objects");
    if (objects == scene.end() || !objects->is_array()) return boxes;
    const json* hud = nullptr;
    const json* fitter = nullptr;
    for (const json& o : *objects) {
        if (StringOr(o, "name", "") == "Hud") hud = &o;
        if (const json* c = FindComponent(o, "UICamera")) fitter = c;
    }
    // A phone 1080 pixels wide; the shape is all that matters.
    const float screenW = 1080, screenH = screenW * aspect;
    const float ortho = CCamera::PortraitOrthographicSize(FieldOr(fitter, "minWidth", 720.0f), FieldOr(fitter, "minHeight", 1280.0f),
                                                          FieldOr(fitter, "maxWidth", 720.0f), FieldOr(fitter, "maxHeight", 1560.0f),
                                                          aspect);
    // Every element of one canvas, laid out on that screen, in world units with the camera
    // looking at the board's centre.
    auto layOut = [&](const json& canvas, const std::vector<json>& children, const std::string& prefix) {
        const platform::Vector2 reference = FieldOr(&canvas, "referenceResolution", platform::Vector2{720, 1280});
        const float scale = std::min(screenW / reference.x, screenH / reference.y);
        const float w = screenW / scale, h = screenH / scale;
        float x0 = 0, x1 = w;
        const float widest = FieldOr(&canvas, "widest", 0.75f);
        if (FieldOr(&canvas, "safeArea", false) && widest > 0 && w > widest * h) {
            x0 = (w - widest * h) / 2;
            x1 = x0 + widest * h;
        }
        const float unit = scale * 2 * ortho / screenH;
        auto add = [&](const std::string& name, const platform::UIRect& r) {
            boxes.push_back({name, (std::min(r.min.x, r.max.x) - w / 2) * unit, (std::min(r.min.y, r.max.y) - h / 2) * unit,
                             (std::max(r.min.x, r.max.x) - w / 2) * unit, (std::max(r.min.y, r.max.y) - h / 2) * unit});
        };
        const platform::UIRect area{{x0, 0}, {x1, h}};
        for (const json& c : children) AddBoxes(content, c, area, prefix, add);
    };
    if (const json* canvas = hud ? FindComponent(*hud, "Canvas") : nullptr) {
        std::vector<json> children;
        if (auto ch = hud->find("children"); ch != hud->end() && ch->is_array()) children.assign(ch->begin(), ch->end());
        layOut(*canvas, children, "");
    }
    // A board's own canvases (a boss's life bar): found anywhere in its tree.
    std::function<void(const json&, const std::string&, int)> walk = [&](const json& node, const std::string& path, int depth) {
        if (depth > 16) return;
        const UiNode n = Resolve(content, node);
        const std::string here = path.empty() ? n.name : path + "/" + n.name;
        if (const json* canvas = Component(n, "Canvas")) {
            layOut(*canvas, n.children, here);
            return;
        }
        for (const json& c : n.children) walk(c, here, depth + 1);
    };
    if (!board.empty()) walk(json{{"template", board}}, "", 0);
    return boxes;
}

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

    if (std::abs(cannon.x) > kBoardHalfWidth || std::abs(cannon.y) > kBoardHalfHeight)
        problems.push_back(at("cannonPosition") + "the launcher at " + Point(cannon) + " is off the board");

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

    // The HUD sits on the screen's edges; on no supported shape may a marble pass under it.
    for (float aspect : kCheckedAspects) {
        const std::vector<HudBox> boxes = PlayHudBoxes(content, aspect, level.quad.name);
        for (size_t k = 0; k < waypoints.size(); ++k) {
            const std::vector<Vector3>& w = waypoints[k];
            bool found = false;
            for (size_t i = 0; i < w.size() && !found; ++i) {
                // Along each stretch in small steps: waypoints may lie far apart on a straight.
                const Vector3 a = w[i], b = i + 1 < w.size() ? w[i + 1] : w[i];
                const float length = Vector3{b.x - a.x, b.y - a.y, 0}.Magnitude();
                const int steps = std::max(1, static_cast<int>(std::ceil(length / r)));
                for (int s = 0; s < steps && !found; ++s) {
                    const float t = static_cast<float>(s) / static_cast<float>(steps);
                    const Vector3 p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, 0};
                    for (const HudBox& box : boxes)
                        if (DistanceToBox(p, box) < r) {
                            problems.push_back(at("paths") + "path " + std::to_string(k) + " of " + set + " passes under the HUD's " +
                                               platform::detail::Quote(box.name) + " at " + Point(p) + " on a " +
                                               AspectName(aspect) + " screen (keep its marbles clear of the screen's edges)");
                            found = true;
                            break;
                        }
                }
            }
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

core::Attacks LoadLevel(const platform::Content& content, int level) {
    core::Attacks a = core::LoadLevel(content, level);
    std::vector<std::string> problems = CheckFairness(content, content.ReadJsonFile(core::LevelFile(level)), a);
    if (!problems.empty()) throw platform::ContentError(problems.front());
    return a;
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
