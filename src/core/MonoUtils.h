#pragma once
// The play scene's holder of marble, effect and item templates, sprite tables and fly
// targets. One per play scene; it runs the rain-of-bombs and hammer sequences.
#include <optional>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Task.h"

#include "platform/GameObject.h"
#include "platform/Registry.h"

namespace chain {
class Sphere;
}

namespace core {

class MonoUtils : public platform::Component {
public:
    // The holder of the current play scene, or nullptr when none exists.
    static inline MonoUtils* instance = nullptr;

    std::vector<platform::TemplateRef> spheres;  // ordinary marbles, by colour
    std::vector<std::string> sphereMaterials;    // marble looks by colour; 5 black, 6 hidden
    std::vector<std::string> sphereSymbols;      // colour-blind marks by colour
    std::vector<platform::TemplateRef> sphereColors;
    // Entry k - 1: the level to pass for launcher look k to advance to k + 1.
    std::vector<int> levelCannon;
    platform::TemplateRef pusher, multiColor, bomb, hidden, black, fire, Ultimate, Ghost, Thunder, BombTime;
    platform::TemplateRef sphereExplosion, bombExplosion, hiddenExplosion, colorExplosion, GhostExplosion;
    platform::TemplateRef rainBomb;
    std::vector<platform::TemplateRef> trace;  // path tracers, by number of paths - 1
    platform::Ref<platform::GameObject> coinMoveTarget, scoreMoveTarget, ultima;
    platform::TemplateRef smokeHoleTemplate, ballShadow, iceCover;
    std::vector<std::string> iceCoverSprites;  // by remaining ice layers
    std::vector<platform::TemplateRef> breakIceFx;
    platform::TemplateRef bonusText;
    platform::TemplateRef hammer, cubehammer;
    std::vector<platform::TemplateRef> items;  // drop table
    std::vector<std::string> HangKorva;        // row-blocker looks
    // Rain-of-bombs sequences running; the launcher holds fire while it is not 0.
    int numDroppingBomb = 0;

    // The sequences and queries below drive the chains, which sit above this folder: they
    // are defined with the items, in src/level/MonoUtilsSequences.cpp.

    // Six bombs onto the chains, at least 0.6 s apart, each only while the game state is
    // normal; ends early (after 0.6 s) once the board is empty.
    platform::Task RainBomb();
    // One hammer blow on a target marble.
    platform::Task Hammer();
    // Marbles in all chain controllers' lists.
    int GetTotalBalls() const;
    // Chain marbles interleaved by list index: index 0 of each controller in turn, then 1...
    std::vector<chain::Sphere*> GetTargets() const;
    std::vector<platform::Vector3> GetPositions() const;
    // The shared target choice among `count` interleaved positions; none when count is 0.
    static std::optional<size_t> ChooseTarget(size_t count);

    void Awake() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;

    static void Register(platform::ComponentRegistry& registry);
};

}  // namespace core
