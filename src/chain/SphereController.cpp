#include "chain/SphereController.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "chain/PathGeometry.h"
#include "chain/Paths.h"
#include "chain/PlayHooks.h"
#include "chain/Sphere.h"
#include "core/GameState.h"
#include "core/MonoUtils.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Registry.h"
#include "platform/ProcessState.h"

// The controller's other jobs live beside this file: spawning (SphereControllerSpawn.cpp),
// colours and the census (SphereControllerColours.cpp), joins, runs and gaps
// (SphereControllerMatch.cpp), chain-wide effects (SphereControllerEffects.cpp) and the
// final bonus (SphereControllerCompliments.cpp).

namespace chain {

using platform::Ref;
using platform::Vector3;

// Enrolled so a reset puts these back to their start-up values.
const bool kStaticsKept = platform::ProcessState::Keep(
    SphereController::attacks, SphereController::currentTypes, SphereController::lastSphere,
    SphereController::sameSpheres, SphereController::beginDelayTime, SphereController::isPausing,
    SphereController::endPausedTime, SphereController::endBackwardingTime, SphereController::a);

namespace {
const std::vector<Vector3> kNoWaypoints;
}  // namespace

const std::vector<Vector3>& SphereController::waypoints() const {
    Paths* p = Paths::instance;
    if (!p || index < 0 || index >= static_cast<int>(p->waypoints.size())) return kNoWaypoints;
    return p->waypoints[index];
}

std::optional<Vector3> SphereController::GetPosition(Vector3 marker, int pathMarker, int side, float distance,
                                                     int& pathIndex) const {
    return PathGeometry::GetPosition(waypoints(), marker, pathMarker, side, distance, pathIndex);
}

float SphereController::DistanceToLast() const {
    const auto& w = waypoints();
    Sphere* last = spheres.back().get();
    if (w.empty() || !last) return 0;
    return Vector3::Distance(w[0], last->transform().position());
}

float SphereController::KhoangCachLo() const {
    Sphere* first = spheres.front().get();
    if (!first) return 0;
    return std::round(first->GetDistanceToEnd() * 100.0f) / 100.0f;
}

// --- creation and driving ---

SphereController::SphereController(core::Attacks lvl, int i) : level(std::move(lvl)), index(i) {}

void SphereController::Awake() {
    SetInstance();
    currentTypes.clear();
}

void SphereController::OnDestroy() {
    ClearInstance();
}

void SphereController::Start() {
    SetUpBoard();
    if (auto* shooter = ShotLauncher::instance) shooter->SetUp(level);
    StartCoroutine(SpawnSequence());
}

void SphereController::SetUpBoard() {
    defaultSpeed = level.speed;
    auto& eng = engine();
    // Destroyed at once: the new path set must be the only one from here on.
    for (const char* tag : {"Quad", "Paths"})
        for (platform::GameObject* o : eng.FindGameObjectsWithTag(tag)) eng.Destroy(o);
    for (const platform::TemplateRef* t : {&level.quad, &level.paths}) {
        if (t->empty()) continue;
        Vector3 at = eng.content().TemplatePosition(t->name).value_or(Vector3{});
        eng.Instantiate(*t, at);
    }
}

void SphereController::Update() {
    // Front to back, so a leader has moved before its follower is placed; a ball may
    // leave the list during its own step.
    for (size_t i = 0; i < spheres.size(); ++i)
        if (Sphere* s = spheres[i].get()) s->MyUpdate();
    while (!lateUpdateSpheres.empty()) {
        Ref<Sphere> s = lateUpdateSpheres.front();
        lateUpdateSpheres.erase(lateUpdateSpheres.begin());
        if (Sphere* b = s.get()) b->MyLateUpdate();
    }
}

// --- bookkeeping ---

void SphereController::OnSphereDestroyed(Sphere& ball) {
    auto drop = [&ball](std::vector<Ref<Sphere>>& list) {
        // By identity: the ball's object already reads as destroyed.
        std::erase_if(list, [&ball](const Ref<Sphere>& r) { return r.weak().lock().get() == &ball; });
    };
    drop(spheres);
    if (Sphere::IsNormal(ball.type)) RemoveFromListTypes(ball.type);
    if (ball.type == Type::Pusher) drop(listPushers);
    if (ball.type == Type::MultiColor) drop(listMultiColors);
    if (ball.type == Type::Hidden) RemoveFromListTypes(ball.hiddenType);
    if (spheres.empty() && completeSpawning) {
        GiveComplimentOnComplete(ball);
        if (auto* driver = LevelDriver::instance) driver->OnCompletePath(index);
    }
}

// --- state ---

void SphereController::DumpState(nlohmann::json& out) const {
    out["index"] = index;
    out["defaultSpeed"] = defaultSpeed;
    out["completeSpawning"] = completeSpawning;
    out["endSlowDownTime"] = endSlowDownTime;
    // The boss counters the chain lowers: black runs exploded, last ice layers broken.
    out["a"] = a;
    out["sphereA"] = Sphere::a;
    auto id = [](const Sphere* s) -> nlohmann::json {
        if (!s) return nullptr;
        return s->gameObject().id();
    };
    auto list = nlohmann::json::array();
    for (const auto& r : spheres) {
        const Sphere* s = r.get();
        if (!s) continue;
        Vector3 p = s->transform().position();
        nlohmann::json b;
        b["id"] = s->gameObject().id();
        b["type"] = core::ToString(s->type);
        b["hiddenType"] = core::ToString(s->hiddenType);
        b["status"] = core::ToString(s->status);
        b["pathIndex"] = s->pathIndex;
        b["position"] = {p.x, p.y, p.z};
        b["speed"] = s->speed;
        b["direction"] = s->direction();
        b["iceLayer"] = s->iceLayer;
        b["isBackwarding"] = s->isBackwarding;
        b["leader"] = id(s->leader());
        b["follower"] = id(s->follower());
        list.push_back(std::move(b));
    }
    out["spheres"] = std::move(list);
    auto states = nlohmann::json::array();
    for (auto st : core::GameState::states) states.push_back(core::ToString(st));
    out["gameStates"] = std::move(states);
    out["pauseGame"] = core::GameState::pauseGame;
    out["isPausing"] = isPausing;
    out["endPausedTime"] = endPausedTime;
    auto census = nlohmann::json::array();
    for (const auto& e : currentTypes) census.push_back({{"type", core::ToString(e.type)}, {"number", e.number}});
    out["currentTypes"] = std::move(census);
}

void SphereController::Register(platform::ComponentRegistry& registry) {
    registry.Register<SphereController>("SphereController").Field("index", &SphereController::index);
}

}  // namespace chain
