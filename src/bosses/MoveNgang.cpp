/*
 * Flies an object at one chain marble's position, chosen once in Start from a list gathered over
 * the driver's chains. Update moves it in play time and removes it at the board edges; touching a
 * marble removes it too. The gathering and picking functions are free-standing, and the kunai
 * projectile uses them as well.
 */
#include "bosses/MoveNgang.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "chain/Sphere.h"
#include "chain/SphereController.h"
#include "core/GameState.h"
#include "level/MainController.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Random.h"

namespace bosses {

using platform::Vector3;

namespace {
constexpr float kFlierSpeed = 2;  // world units per second
// Past these it has left the part of the board it works in.
constexpr float kEdgeX = 3, kEdgeY = 4;
}  // namespace

std::vector<Vector3> ChainMarblePositions() {
    std::vector<Vector3> out;
    auto* driver = level::MainController::instance;
    if (!driver) return out;
    std::vector<chain::SphereController*> chains;
    for (const auto& r : driver->sphereControllers)
        if (auto* c = r.get()) chains.push_back(c);
    if (chains.empty()) return out;
    size_t n = chains[0]->spheres.size();
    if (chains.size() > 1) n = std::max(n, chains[1]->spheres.size());
    // Chains of three and one marbles, A and B, give A0, B0, A1, A2; a shorter chain simply drops
    // out.
    for (size_t k = 0; k < n; ++k)
        for (auto* c : chains)
            if (c->spheres.size() > k)
                if (auto* s = c->spheres[k].get()) out.push_back(s->transform().position());
    return out;
}

std::optional<Vector3> PickChainMarble(const std::vector<Vector3>& positions) {
    if (positions.empty()) return std::nullopt;
    const int r = platform::Random::Range(0, 10);
    // Range excludes its upper bound, so r is 0 to 9 and six draws in ten take index 4 or 5, given
    // at least six positions.
    if (r <= 5 && positions.size() >= 6) return positions[static_cast<size_t>(platform::Random::Range(4, 6))];
    if (positions.size() == 2) return positions.front();
    // Leaves out the last position when there are several: five positions give indices 0 to 3.
    size_t candidates = positions.size() >= 2 ? positions.size() - 1 : positions.size();
    return positions[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(candidates)))];
}

void MoveNgang::Start() {
    auto target = PickChainMarble(ChainMarblePositions());
    // Nothing on the board to fly at: the flier has no business here.
    if (!target) {
        engine().Destroy(&gameObject());
        return;
    }
    position = *target;
}

void MoveNgang::Update() {
    if (gameObject().destroyed()) return;
    // The target is the point picked in Start, so the flight does not bend when that marble moves
    // on.
    transform().SetPosition(Vector3::MoveTowards(transform().position(), position, kFlierSpeed * core::GameState::PlayDeltaTime()));
    Vector3 p = transform().position();
    if (p.x >= kEdgeX || p.y >= kEdgeY || p.x <= -kEdgeX || p.y <= -kEdgeY) engine().Destroy(&gameObject());
}

void MoveNgang::OnTriggerEnter(platform::Collider& other) {
    if (other.gameObject().CompareTag("Sphere")) engine().Destroy(&gameObject());
}

void MoveNgang::OnDestroy() {
    ClearInstance();
}

void MoveNgang::DumpState(nlohmann::json& out) const { out["position"] = {position.x, position.y, position.z}; }

}  // namespace bosses
