#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "bosses/BossManager.h"
#include "chain/Sphere.h"
#include "chain/SphereController.h"
#include "core/GameState.h"
#include "core/MonoUtils.h"
#include "level/FooterBooster.h"
#include "level/Items.h"
#include "level/MainController.h"
#include "level/UltiMate.h"
#include "level/VideoBack.h"
#include "meta/CurrencyController.h"
#include "meta/Dialog.h"
#include "meta/DialogController.h"
#include "meta/Utils.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/UI.h"
#include "platform/UIRectTransform.h"
#include "shooting/BallShooter.h"
#include "shooting/UIEvent.h"

namespace app {

namespace {
using chain::Sphere;
using platform::Vector3;
using Type = core::SphereDefs::Type;
using Status = core::SphereDefs::Status;

constexpr float kContact = Sphere::SPACING;  // centres of a shot and a marble that touch
constexpr float kSpacing = Sphere::SPACING;
constexpr float kMuzzle = 0.74f;                // the current slot's distance from the root
constexpr float kMaxFlight = 2.5f;              // seconds; anything later has left the board
constexpr float kLauncherReach = 0.9f;          // a touch this near the launcher swaps
constexpr float kHalfWidth = 3.6f, kHalfHeight = 6.4f;
constexpr float kAimSlack = 0.1f;  // sideways error a shot's value allows for
constexpr double kKnowsEveryBooster = 0.7;  // the skill from which every booster is used

// What a shot can meet first on its line, beside chain marbles.
enum class ObstacleKind { Blocker, Projectile, Item, IceBombTarget };

struct Obstacle {
    ObstacleKind kind;
    platform::Bounds box;
};

struct Ball {
    Sphere* sphere = nullptr;
    Type type = Type::Sphere1;
    Vector3 pos{}, vel{};
    bool linked = false;  // touches the ball before it in the list (towards the hole)
    int ice = 0;
    bool hittable = false;
    // Where it rolls: the path's points, the next one it heads for, and which way.
    const std::vector<Vector3>* path = nullptr;
    int next = 0, step = 1;
    float pace = 0;
};

// Where the ball will be after rolling `distance` on along its path.
Vector3 AlongPath(const Ball& b, float distance) {
    Vector3 p = b.pos;
    if (!b.path) return p;
    const auto& w = *b.path;
    for (int i = b.next; distance > 0 && i >= 0 && i < static_cast<int>(w.size()); i += b.step) {
        Vector3 q = w[static_cast<size_t>(i)];
        q.z = p.z;
        const float d = Vector3::Distance(p, q);
        if (d >= distance) return p + (q - p) * (distance / d);
        distance -= d;
        p = q;
    }
    return p;
}

struct Chain {
    std::vector<Ball> balls;
    float toHole = 100;  // path length left before the front ball
    float speed = 0.5f;  // the level's cruising speed on this path
    int frontEnd = 0;    // last ball still joined to the front one
};

constexpr float kUrgentSeconds = 12;  // a front further from the hole than this is no worry yet

// How near a chain's front is to falling in, 0 (no worry) to 1 (at the hole).
double FrontDanger(float toHole, float speed) {
    const float seconds = toHole / std::max(speed, 0.05f);
    return std::clamp(1.0 - seconds / kUrgentSeconds, 0.0, 1.0);
}

struct Board {
    std::vector<Chain> chains;
    std::vector<Obstacle> obstacles;
    std::vector<platform::Bounds> bosses;  // bosses that lose life when a marble passes through
    bool iceBoss = false;                  // a boss that loses life when ice breaks
    bool blackBoss = false;                // a boss that loses life when black runs explode
    Vector3 root{};                        // the launcher
    std::vector<Vector3> timeBombs;        // counting down on the chains
};

bool Matchable(Type t) { return core::SphereDefs::IsNormal(t) || t == Type::Black; }

Board ReadBoard(platform::Engine& engine) {
    Board b;
    auto* driver = level::MainController::instance;
    if (driver) {
        for (auto& ref : driver->sphereControllers) {
            chain::SphereController* c = ref.get();
            if (!c) continue;
            Chain ch;
            Sphere* previous = nullptr;
            for (auto& sr : c->spheres) {
                Sphere* s = sr.get();
                if (!s) continue;
                Ball ball;
                ball.sphere = s;
                ball.type = s->type;
                ball.pos = s->transform().position();
                Vector3 heading = s->destination() - ball.pos;
                heading.z = 0;
                ball.vel = heading.Normalized() * std::fabs(s->speed);
                ball.linked = previous && s->leader() == previous;
                ball.ice = s->iceLayer;
                if (!s->waypoints().empty()) {
                    ball.path = &s->waypoints();
                    ball.step = s->direction() >= 0 ? 1 : -1;
                    ball.next = ball.step == 1 ? s->pathIndex + 1 : s->pathIndex;
                    ball.pace = std::fabs(s->speed);
                }
                ball.hittable = s->status == Status::Moving && s->type != Type::Pusher && s->type != Type::Trace &&
                                std::fabs(ball.pos.x) < kHalfWidth && std::fabs(ball.pos.y) < kHalfHeight;
                ch.balls.push_back(ball);
                previous = s;
            }
            if (!c->spheres.empty() && c->spheres.front().get()) ch.toHole = c->KhoangCachLo();
            ch.speed = c->defaultSpeed;
            while (ch.frontEnd + 1 < static_cast<int>(ch.balls.size()) &&
                   ch.balls[static_cast<size_t>(ch.frontEnd + 1)].linked)
                ++ch.frontEnd;
            b.chains.push_back(std::move(ch));
        }
    }
    for (platform::GameObject* o : engine.AllObjects()) {
        if (!o->activeInHierarchy()) continue;
        auto* col = o->GetComponent<platform::Collider>();
        if (!col || !col->enabled()) continue;
        const std::string& tag = o->tag();
        if (tag == "vatcan") {
            b.obstacles.push_back({ObstacleKind::Blocker, col->bounds()});
        } else if (tag == "Ball" || tag == "Ball1" || tag == "BallLaser" || tag == "BallThuong") {
            b.obstacles.push_back({ObstacleKind::Projectile, col->bounds()});
        } else if (tag == "Fire") {
            b.obstacles.push_back({ObstacleKind::IceBombTarget, col->bounds()});
        } else if (auto* item = o->GetComponent<level::Item>(); item && !item->used()) {
            b.obstacles.push_back({ObstacleKind::Item, col->bounds()});
        } else if (auto* boss = o->GetComponent<bosses::ContactBoss>(); boss && boss->lives > 0 && !boss->dead()) {
            b.bosses.push_back(col->bounds());
        }
    }
    b.iceBoss = bosses::BossManager3::instance && !bosses::BossManager3::instance->dead();
    for (const Chain& ch : b.chains)
        for (const Ball& x : ch.balls)
            if (x.type == Type::BombTime) b.timeBombs.push_back(x.pos);
    if (auto* shooter = shooting::BallShooter::instance) b.root = shooter->root().position();
    b.blackBoss = (bosses::BossManager2::instance && !bosses::BossManager2::instance->dead()) ||
                  (bosses::BaBossManager2::instance && !bosses::BaBossManager2::instance->dead());
    return b;
}

// Earliest time at which a shot from o along the unit direction d at `speed` touches a
// marble at p moving with v; negative when it never does.
float MeetTime(Vector3 o, Vector3 d, float speed, Vector3 p, Vector3 v) {
    Vector3 rel = o - p;
    rel.z = 0;
    Vector3 w = d * speed - v;
    w.z = 0;
    float a = Vector3::Dot(w, w), bq = 2 * Vector3::Dot(rel, w), c = Vector3::Dot(rel, rel) - kContact * kContact;
    if (a < 1e-6f) return -1;
    float disc = bq * bq - 4 * a * c;
    if (disc < 0) return -1;
    float t = (-bq - std::sqrt(disc)) / (2 * a);
    if (t < 0) t = c <= 0 ? 0 : -1;
    return t;
}

// When the shot's line enters a box grown by the shot's radius, or negative.
float BoxTime(Vector3 o, Vector3 d, float speed, const platform::Bounds& box) {
    float t0 = 0, t1 = kMaxFlight;
    const float lo[2] = {box.min.x - Sphere::RADIUS, box.min.y - Sphere::RADIUS};
    const float hi[2] = {box.max.x + Sphere::RADIUS, box.max.y + Sphere::RADIUS};
    const float org[2] = {o.x, o.y}, dir[2] = {d.x * speed, d.y * speed};
    for (int i = 0; i < 2; ++i) {
        if (std::fabs(dir[i]) < 1e-6f) {
            if (org[i] < lo[i] || org[i] > hi[i]) return -1;
            continue;
        }
        float a = (lo[i] - org[i]) / dir[i], b = (hi[i] - org[i]) / dir[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return -1;
    }
    return t0;
}

// The run of one matchable colour through index i of a chain's list, within its segment.
std::pair<int, int> RunAround(const std::vector<Type>& col, const std::vector<bool>& link, const std::vector<bool>& ok,
                              int i) {
    int a = i, b = i;
    if (!ok[i]) return {i, i};
    while (a > 0 && link[a] && ok[a - 1] && col[a - 1] == col[i]) --a;
    while (b + 1 < static_cast<int>(col.size()) && link[b + 1] && ok[b + 1] && col[b + 1] == col[i]) ++b;
    return {a, b};
}

// Explodes the run through `at` when it has three or more, then follows the gap: when the
// colours on both sides match, the front rolls back and the meeting may explode in turn.
// Returns the value of what went, nearer the hole weighing more.
double Cascade(std::vector<Type> col, std::vector<bool> link, std::vector<bool> ok, int at, const Chain& ch,
               std::vector<int> index, std::vector<int>* removed) {
    double value = 0;
    for (int combo = 0; at >= 0 && at < static_cast<int>(col.size()); ++combo) {
        auto [a, b] = RunAround(col, link, ok, at);
        int n = b - a + 1;
        if (n < 3) break;
        // Marbles near the hole are worth more, judged by how soon they would fall in.
        double urgency = 1.0 + 3.0 * FrontDanger(ch.toHole + static_cast<float>(a) * kSpacing, ch.speed);
        value += n * urgency * (1.0 + 1.5 * combo);
        // A gap in the segment the front rides on stops the front until the rest catches
        // up: what saves a chain about to fall in.
        bool front = true;
        for (int i = 1; i <= a && front; ++i) front = link[static_cast<size_t>(i)];
        if (combo == 0 && front) value += 6.0 * FrontDanger(ch.toHole, ch.speed) * FrontDanger(ch.toHole, ch.speed);
        if (removed) removed->insert(removed->end(), index.begin() + a, index.begin() + b + 1);
        index.erase(index.begin() + a, index.begin() + b + 1);
        col.erase(col.begin() + a, col.begin() + b + 1);
        link.erase(link.begin() + a, link.begin() + b + 1);
        ok.erase(ok.begin() + a, ok.begin() + b + 1);
        if (a >= static_cast<int>(col.size()) || a == 0) break;
        // a is now the first ball behind the gap, a - 1 the last one in front of it.
        if (!(ok[a] && ok[a - 1] && col[a] == col[a - 1])) break;
        link[a] = true;
        at = a;
    }
    return value;
}

// Marbles that go from between the launcher and a time bomb open the way to it: worth
// something while no line reaches the bomb.
double OpensWay(const Board& board, const Chain& ch, const std::vector<int>& removed) {
    double value = 0;
    for (int i : removed) {
        if (i < 0) continue;
        const Vector3 q = ch.balls[static_cast<size_t>(i)].pos;
        for (const Vector3& bomb : board.timeBombs) {
            Vector3 d = bomb - board.root;
            d.z = 0;
            const float len = d.Magnitude();
            if (len < 1e-3f) continue;
            d = d / len;
            Vector3 r = q - board.root;
            r.z = 0;
            const float along = Vector3::Dot(r, d);
            if (along <= 0 || along >= len - kSpacing) continue;
            const float off = std::fabs(r.x * d.y - r.y * d.x);
            if (off < kContact + 0.1f) value += 2.0;
        }
    }
    return value;
}

struct Outcome {
    double value = 0;
    bool valid = false;
};

// What a marble of kind `shot` does when it meets ball h of chain ch from the point s.
Outcome Evaluate(const Board& board, const Chain& ch, int h, Type shot, std::optional<Type> after, Vector3 s) {
    const std::vector<Ball>& balls = ch.balls;
    const Ball& hit = balls[static_cast<size_t>(h)];
    std::vector<Type> col;
    std::vector<bool> link, ok;
    std::vector<int> index;
    for (const Ball& x : balls) {
        index.push_back(static_cast<int>(index.size()));
        col.push_back(x.type);
        link.push_back(x.linked);
        // Frozen marbles still match: the run breaks their ice instead of taking them.
        ok.push_back(Matchable(x.type));
    }
    Outcome out{0, true};
    if (hit.ice > 0) out.value += board.iceBoss ? 2.0 : 0.2;
    if (hit.type == Type::BombTime) {
        out.value += 15.0;  // the countdown goes with it: left alone it ends the level
        return out;
    }
    if (hit.type == Type::Ghost) {
        out.value += 2.0;
        return out;
    }
    switch (shot) {
        case Type::Bomb: {
            // The touched marble and two on each side.
            int a = h, b = h;
            while (a > h - 2 && a > 0 && link[static_cast<size_t>(a)]) --a;
            while (b < h + 2 && b + 1 < static_cast<int>(col.size()) && link[static_cast<size_t>(b + 1)]) ++b;
            out.value += (b - a + 1) * (1.0 + 3.0 * FrontDanger(ch.toHole + h * kSpacing, ch.speed));
            // A black marble goes only with two more black ones or with a bomb.
            for (int i = a; i <= b; ++i) {
                if (col[static_cast<size_t>(i)] == Type::Black) out.value += 3.0;
                if (col[static_cast<size_t>(i)] == Type::BombTime) out.value += 15.0;
            }
            std::vector<int> gone(index.begin() + a, index.begin() + b + 1);
            out.value += OpensWay(board, ch, gone);
            if (a == 0 || h <= ch.frontEnd) out.value += 6.0 * FrontDanger(ch.toHole, ch.speed);
            return out;
        }
        case Type::Fire: {
            int same = 0;
            for (int i = h; i >= 0 && col[i] == hit.type; i = link[i] ? i - 1 : -1) ++same;
            for (int i = h + 1; i < static_cast<int>(col.size()) && link[i] && col[i] == hit.type; ++i) ++same;
            out.value += same * (hit.type == Type::Black ? 4.0 : 1.5);
            return out;
        }
        case Type::Color:
        case Type::Ultimate: {
            out.value += 4.0 + 3.0 * FrontDanger(ch.toHole + h * kSpacing, ch.speed);
            for (int i = std::max(0, h - 2); i <= std::min(static_cast<int>(col.size()) - 1, h + 2); ++i)
                if (col[static_cast<size_t>(i)] == Type::Black) out.value += 2.0;
            return out;
        }
        case Type::Thunder: out.value += 0.3; return out;
        default: break;
    }
    // An ordinary or multi-colour marble joins on the side of the touched marble it came
    // in nearer to.
    Vector3 ahead = h > 0 ? balls[static_cast<size_t>(h - 1)].pos - hit.pos : hit.vel;
    if (ahead.SqrMagnitude() < 1e-6f) ahead = {0, 1, 0};
    ahead = ahead.Normalized();
    bool front = Vector3::Distance(s, hit.pos + ahead * kSpacing) < Vector3::Distance(s, hit.pos - ahead * kSpacing);
    int at = front ? h : h + 1;
    Type colour = shot == Type::MultiColor ? hit.type : shot;
    bool newLinked = front ? link[static_cast<size_t>(h)] : true;
    col.insert(col.begin() + at, colour);
    ok.insert(ok.begin() + at, Matchable(colour));
    link.insert(link.begin() + at, newLinked);
    index.insert(index.begin() + at, -1);
    if (at + 1 < static_cast<int>(link.size()) && front) link[static_cast<size_t>(at + 1)] = true;
    std::vector<int> removed;
    double exploded = Cascade(col, link, ok, at, ch, index, &removed);
    if (exploded > 0) {
        out.value += exploded + OpensWay(board, ch, removed);
        if (board.blackBoss && colour == Type::Black) out.value += 3.0;
        return out;
    }
    auto [a, b] = RunAround(col, link, ok, at);
    // A pair waits for its third, best of all when that is the marble after this one; a
    // stranger in a run only gets in the way.
    if (b - a + 1 >= 2)
        out.value += after && *after == colour ? 1.4 : 0.6;
    else
        out.value -= 0.4;
    return out;
}

}  // namespace

Autoplay::Autoplay(platform::Engine& engine, ScriptPlayer& input, double skill, uint64_t seed, bool quitWhenDone)
    : engine_(engine),
      input_(input),
      skill_(std::clamp(skill, 0.0, 1.0)),
      quitWhenDone_(quitWhenDone),
      random_(seed * 0x9E3779B97F4A7C15ull + 0x5bd1e995u) {
    // A new player takes longer over each shot.
    reaction_ = static_cast<float>(0.05 + (1.0 - skill_) * 0.4);
}

float Autoplay::Gaussian() {
    float u1 = std::max(random_.Value(), 1e-6f), u2 = random_.Value();
    return std::sqrt(-2.0f * std::log(u1)) * std::cos(6.2831853f * u2);
}

void Autoplay::Tap(double time, Vector3 world) {
    ScriptCommand c;
    c.time = time;
    c.kind = ScriptCommand::Kind::Tap;
    c.point = {world.x, world.y};
    input_.Push(c);
}

bool Autoplay::TapButton(double time, const platform::GameObject& button) {
    auto* rect = button.GetComponent<platform::RectTransform>();
    if (!rect || !button.activeInHierarchy()) return false;
    platform::ScreenRect r = rect->screenRect();
    platform::Vector2 middle{r.x + r.w / 2, r.y + r.h / 2};
    Vector3 world = engine_.render().ScreenToWorld(middle);
    // What the finger will really touch, after the round trip through the script's units.
    auto hits = platform::RaycastUI(engine_, engine_.render().WorldToScreen({world.x, world.y, 0}));
    if (hits.empty()) return false;
    for (const platform::GameObject* g = hits.front(); g; g = g->parent())
        if (g == &button) {
            Tap(time, world);
            return true;
        }
    return false;
}

bool Autoplay::LauncherReady() const {
    auto* shooter = shooting::BallShooter::instance;
    auto* driver = level::MainController::instance;
    if (!shooter || !driver || driver->completed()) return false;
    if (!shooter->SlotSphere(0) || shooter->isReplacing || shooter->isExchanging || !shooter->canShoot) return false;
    if (core::MonoUtils::instance && core::MonoUtils::instance->numDroppingBomb != 0) return false;
    return core::GameState::IsNormal() && !meta::DialogController::AnyDialogShowing();
}

double Autoplay::Danger() const {
    double danger = 0;
    auto* driver = level::MainController::instance;
    if (!driver) return 0;
    for (auto& ref : driver->sphereControllers) {
        chain::SphereController* c = ref.get();
        if (!c || c->spheres.empty() || !c->spheres.front().get()) continue;
        danger = std::max(danger, FrontDanger(c->KhoangCachLo(), c->defaultSpeed));
    }
    return danger;
}

std::optional<Autoplay::Shot> Autoplay::BestShot(int slot) {
    auto* shooter = shooting::BallShooter::instance;
    if (!shooter) return std::nullopt;
    Sphere* marble = shooter->SlotSphere(static_cast<size_t>(slot));
    if (!marble) return std::nullopt;
    Board board = ReadBoard(engine_);
    const Vector3 root = shooter->root().position();
    const bool rotate = shooter->type == core::BallShooterDefs::Type::Rotate;
    const float speed = Sphere::FLYING_SPEED * (rotate ? 1.0f : shooter->tocBan);
    // On a bend a ball does not roll in a straight line: over the time a shot takes to
    // reach it, take the chord of its path as its velocity.
    for (Chain& ch : board.chains)
        for (Ball& b : ch.balls) {
            const float t = std::max(Vector3::Distance(b.pos, root) - kMuzzle, 0.1f) / speed;
            if (b.path && b.pace > 0) b.vel = (AlongPath(b, b.pace * t) - b.pos) / t;
            b.vel.z = 0;
        }
    // The marble that will be current after this shot.
    std::optional<Type> after;
    if (Sphere* other = shooter->SlotSphere(slot == 0 ? 1 : 0)) after = other->type;

    // The shot's start and heading for a touch at `aim`.
    auto line = [&](Vector3 aim, Vector3& origin, Vector3& dir) {
        using T = core::BallShooterDefs::Type;
        switch (shooter->type) {
            case T::Up: dir = {0, 1, 0}; origin = {aim.x, root.y + kMuzzle, 0}; break;
            case T::Down: dir = {0, -1, 0}; origin = {aim.x, root.y - kMuzzle, 0}; break;
            case T::Left: dir = {-1, 0, 0}; origin = {root.x - kMuzzle, aim.y, 0}; break;
            case T::Right: dir = {1, 0, 0}; origin = {root.x + kMuzzle, aim.y, 0}; break;
            default: {
                Vector3 d = aim - root;
                d.z = 0;
                dir = d.Normalized();
                origin = root + dir * kMuzzle;
                origin.z = 0;
            }
        }
    };

    std::optional<Shot> best;
    candidates_.clear();
    auto valueOf = [&](Vector3 aim) {
        Vector3 origin, dir;
        line(aim, origin, dir);
        // The first thing on the line.
        float first = kMaxFlight;
        int chainHit = -1, ballHit = -1;
        const Obstacle* obstacle = nullptr;
        for (size_t c = 0; c < board.chains.size(); ++c)
            for (size_t i = 0; i < board.chains[c].balls.size(); ++i) {
                const Ball& b = board.chains[c].balls[i];
                if (!b.hittable) continue;
                float t = MeetTime(origin, dir, speed, b.pos, b.vel);
                if (t >= 0 && t < first) {
                    first = t;
                    chainHit = static_cast<int>(c);
                    ballHit = static_cast<int>(i);
                }
            }
        for (const Obstacle& o : board.obstacles) {
            float t = BoxTime(origin, dir, speed, o.box);
            if (t >= 0 && t < first) {
                first = t;
                obstacle = &o;
            }
        }
        double value = 0;
        for (const auto& boss : board.bosses) {
            float t = BoxTime(origin, dir, speed, boss);
            if (t >= 0 && t < first) value += 5.0;
        }
        if (obstacle) {
            switch (obstacle->kind) {
                case ObstacleKind::Blocker: value += 0.1; break;  // the shot is lost, the blocker too
                case ObstacleKind::Projectile: value += 0.8; break;
                case ObstacleKind::Item: value += 1.5; break;
                case ObstacleKind::IceBombTarget: value += 4.0; break;
            }
        } else if (chainHit >= 0) {
            const Chain& ch = board.chains[static_cast<size_t>(chainHit)];
            const Ball& b = ch.balls[static_cast<size_t>(ballHit)];
            // Where the shot meets it, seen from the board as it is now.
            Vector3 s = origin + dir * (speed * first) - b.vel * first;
            Outcome o = Evaluate(board, ch, ballHit, marble->type, after, s);
            value += o.value;
        } else if (value == 0) {
            value = -0.2;  // off the board: a marble thrown away
        }
        return value;
    };
    auto consider = [&](Vector3 aim) {
        aim.z = 0;
        if (std::fabs(aim.x) > kHalfWidth || std::fabs(aim.y) > kHalfHeight) return;
        if (Vector3::Distance(aim, {root.x, root.y, 0}) < kLauncherReach) return;
        if (!platform::RaycastUI(engine_, engine_.render().WorldToScreen(aim)).empty()) return;
        // The mean over a little sideways error: a shot that only works when it is exact
        // is worth less than one that works anyway.
        Vector3 across = aim - root;
        across = Vector3{-across.y, across.x, 0}.Normalized() * kAimSlack;
        double value = (valueOf(aim) * 2 + valueOf(aim + across) + valueOf(aim - across)) / 4;
        candidates_.push_back(Shot{aim, value});
        if (!best || value > best->value) best = Shot{aim, value};
    };

    // Aim at every marble where it will be when the shot gets there, on both of its sides.
    for (const Chain& ch : board.chains)
        for (size_t i = 0; i < ch.balls.size(); ++i) {
            const Ball& b = ch.balls[i];
            if (!b.hittable) continue;
            Vector3 p = b.pos;
            for (int k = 0; k < 2; ++k) {
                float t = Vector3::Distance(p, root) / speed;
                p = b.pos + b.vel * t;
            }
            Vector3 along = b.vel.SqrMagnitude() > 1e-6f ? b.vel.Normalized() : Vector3{1, 0, 0};
            for (float side : {0.0f, 0.3f, -0.3f}) consider(p + along * side);
            // Past the edge of a marble in front: a line that grazes it may still reach
            // this one.
            Vector3 origin, dir;
            line(p, origin, dir);
            Vector3 across = Vector3{-dir.y, dir.x, 0}.Normalized();
            for (float side : {0.38f, -0.38f}) consider(p + across * side);
        }
    for (const Obstacle& o : board.obstacles)
        if (o.kind != ObstacleKind::Blocker) consider((o.box.min + o.box.max) * 0.5f);
    for (const auto& boss : board.bosses) consider((boss.min + boss.max) * 0.5f);
    // Off the side of the board: a marble that fits nowhere is better lost than added.
    for (float side : {-1.0f, 1.0f}) consider({side * (kHalfWidth - 0.2f), root.y + 0.3f, 0});
    return best;
}

bool Autoplay::HandleDialogs(double time) {
    auto* dialogs = meta::DialogController::instance;
    if (!dialogs || !dialogs->IsDialogShowing()) {
        dialogSince_ = -1;
        return false;
    }
    if (dialogSince_ < 0) dialogSince_ = time;
    // A moment to read it, and for its buttons to come in.
    if (time - dialogSince_ < 1.0 || time < nextActionAt_) return true;
    if (auto* offer = level::VideoBack::instance; offer && offer->isActiveAndEnabled()) {
        bool pay = meta::CurrencyController::GetBalance() >= level::VideoBack::SECOND_CHANCE_PRICE;
        platform::UIButton* button = pay ? offer->rubiesButton.get() : offer->giveUpButton.get();
        if (button && TapButton(time, button->gameObject())) nextActionAt_ = time + 1.0;
        return true;
    }
    // Anything else in the way of play (a pause opened by a stray touch, the shop): close it.
    // The result dialog is the level's end and stays.
    auto* driver = level::MainController::instance;
    meta::Dialog* top = dialogs->current.get();
    if (top && driver && !driver->completed())
        if (platform::UIButton* close = top->closeButton.get(); close && TapButton(time, close->gameObject()))
            nextActionAt_ = time + 1.0;
    return true;
}

bool Autoplay::UseBoosters(double time, const std::optional<Shot>& best) {
    if (auto* ulti = level::UltiMate::instance; ulti && ulti->full() && ulti->button.get()) {
        if (TapButton(time, ulti->button->gameObject())) return true;
    }
    // Nothing worth a shot with every marble on the board: a lone black marble, or one
    // only a blocked line reaches. Only a booster moves it.
    // A board standing still waits for the player as surely as one with every wave in.
    bool spawned = true, marbles = false, still = true;
    if (auto* driver = level::MainController::instance)
        for (auto& ref : driver->sphereControllers)
            if (auto* c = ref.get()) {
                if (!c->completeSpawning) spawned = false;
                for (auto& sr : c->spheres)
                    if (const Sphere* m = sr.get()) {
                        if (m->type != Type::Pusher && m->type != Type::Trace) marbles = true;
                        if (std::fabs(m->speed) > 1e-3f) still = false;
                    }
            }
    // The last marble gone, the level is ending: nothing left to spend a booster on.
    if (spawned && !marbles) return false;
    const bool useless = !best || best->value <= 0.3;
    if (!(spawned || (still && marbles)) || !useless) stallSince_ = -1;
    else if (stallSince_ < 0) stallSince_ = time;
    const bool stalled = stallSince_ >= 0 && time - stallSince_ > 2.0;
    // A new player forgets the boosters more often.
    if (random_.Value() > skill_) return false;
    const double danger = Danger();
    auto press = [&](int id, double& last, double every) {
        if (time - last < every) return false;
        if (Velmora::Utils::GetBoosterNumber(id) <= 0 || level::FooterBooster::Refusal(id)) return false;
        for (platform::GameObject* o : engine_.AllObjects()) {
            auto* b = o->GetComponent<level::FooterBooster>();
            if (b && b->boosterID == id && o->activeInHierarchy()) {
                if (!TapButton(time, *o)) return false;
                last = time;
                return true;
            }
        }
        return false;
    };
    // The marble boosters replace the marble in the launcher: not over a special one.
    auto* shooter = shooting::BallShooter::instance;
    const Sphere* current = shooter ? shooter->SlotSphere(0) : nullptr;
    const bool plain = current && core::SphereDefs::IsNormal(current->type);
    // Only seconds from the hole: whatever buys time.
    if (danger > 0.7 && press(level::BackwardRoll, lastBackwardAt_, 8)) return true;
    // A new player knows only the backward roll and the bomb, and those for a chain in danger;
    // but a board stuck for good (a lone black marble standing still) sends even a new
    // player to whatever the footer still holds, or the level would never end.
    const bool weak = !best || best->value < 2.0;
    if (skill_ < kKnowsEveryBooster) {
        if (plain && danger > 0.5 && weak && press(level::BombBall, lastBombBoosterAt_, 4)) return true;
        if (!stalled) return false;
    } else {
        if (danger > 0.75 && press(level::HammerStrike, lastHammerAt_, 2.5)) return true;
        if (danger > 0.75 && press(level::RainBomb, lastRainAt_, 6)) return true;
        // A time bomb counting down where no shot reaches it: a bomb marble takes it, or the
        // marbles in front of it.
        bool timeBomb = false;
        if (auto* driver = level::MainController::instance)
            for (auto& ref : driver->sphereControllers)
                if (auto* c = ref.get())
                    for (auto& sr : c->spheres)
                        if (const Sphere* m = sr.get(); m && m->type == Type::BombTime) timeBomb = true;
        if (plain && timeBomb && (!best || best->value < 6.0) && press(level::BombBall, lastBombBoosterAt_, 4))
            return true;
    }
    // Close with no good shot, or stalled: a marble that clears whatever it meets.
    if (plain && (stalled || (danger > 0.5 && weak))) {
        if (press(level::BombBall, lastBombBoosterAt_, 4)) return true;
        if (press(level::ColorBall, lastColourAt_, 4)) return true;
        if (!stalled && press(level::MultiColorBall, lastMultiAt_, 4)) return true;
    }
    if (stalled) {
        if (press(level::HammerStrike, lastHammerAt_, 2.5)) return true;
        if (press(level::RainBomb, lastRainAt_, 6)) return true;
    }
    return false;
}

void Autoplay::BeforeStep(double time) {
    if (quitAt_ >= 0) {
        if (time >= quitAt_) {
            ScriptCommand q;
            q.time = time;
            q.kind = ScriptCommand::Kind::Quit;
            input_.Push(q);
            quitAt_ = std::numeric_limits<double>::infinity();
        }
        return;
    }
    auto* driver = level::MainController::instance;
    if (driver && driver->completed()) {
        // A moment for the result to be stored and shown.
        if (quitWhenDone_) quitAt_ = time + 1.0;
        return;
    }
    if (HandleDialogs(time)) return;
    if (time < nextActionAt_) return;
    if (!LauncherReady()) {
        readySince_ = -1;
        return;
    }
    if (readySince_ < 0) readySince_ = time;
    if (time - readySince_ < reaction_) return;

    std::optional<Shot> current = BestShot(0);
    // Nothing to aim at yet (the chain is still rolling in): a player waits.
    if (!current) return;
    if (UseBoosters(time, current)) {
        nextActionAt_ = time + 0.3;
        readySince_ = -1;
        return;
    }
    auto* shooter = shooting::BallShooter::instance;
    // Swap when the next marble does clearly more good; once per shot, or it would dither.
    if (!swappedSinceShot_ && shooter->SlotSphere(1) && random_.Value() <= skill_) {
        std::vector<Shot> mine = candidates_;
        std::optional<Shot> next = BestShot(1);
        candidates_ = std::move(mine);
        if (next && next->value > current->value + 0.8) {
            Vector3 at = shooting::UIEvent::instance ? shooting::UIEvent::instance->transform().position()
                                                     : shooter->root().position();
            Tap(time, at);
            swappedSinceShot_ = true;
            nextActionAt_ = time + 0.3;
            readySince_ = -1;
            return;
        }
    }
    Vector3 aim;
    // A shot at random now and then: most of a new player's shots are still aimed.
    const double wild = 0.5 * (1.0 - skill_) * (1.0 - skill_);
    if (random_.Value() < wild) {
        // A shot anywhere above the launcher.
        const Vector3 root = shooter->root().position();
        // A finger that misses the board lands on a button, which is not a shot; a few tries.
        for (int tries = 0; tries < 8; ++tries) {
            aim = {random_.Range(-kHalfWidth + 0.3f, kHalfWidth - 0.3f), random_.Range(root.y + 1.5f, kHalfHeight - 0.5f), 0};
            if (platform::RaycastUI(engine_, engine_.render().WorldToScreen(aim)).empty()) break;
            aim = current->aim;
        }
    } else if (random_.Value() < 0.6 * (1.0 - skill_)) {
        // A shot that looks useful but is not thought through: any that does some good.
        std::vector<Vector3> fair;
        for (const Shot& c : candidates_)
            if (c.value > 0) fair.push_back(c.aim);
        aim = fair.empty() ? current->aim : fair[static_cast<size_t>(random_.Range(0, static_cast<int>(fair.size())))];
    } else {
        aim = current->aim;
    }
    const float noise = static_cast<float>((1.0 - skill_) * 0.15);
    Vector3 noisy{aim.x + noise * Gaussian(), aim.y + noise * Gaussian(), 0};
    if (platform::RaycastUI(engine_, engine_.render().WorldToScreen(noisy)).empty()) aim = noisy;
    Tap(time, aim);
    swappedSinceShot_ = false;
    nextActionAt_ = time + 0.1;
    readySince_ = -1;
}

}  // namespace app
