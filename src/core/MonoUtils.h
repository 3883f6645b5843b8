#pragma once
// The play scene's holder of marble, effect and item templates, sprite tables and fly
// targets. One per play scene; it runs the rain-of-bombs and hammer sequences, which drive
// the chains and so live with the items (level/MonoUtilsSequences.h).
#include <string>
#include <vector>

#include "platform/Math.h"

#include "platform/GameObject.h"
#include "platform/ProcessState.h"
#include "platform/Registry.h"

namespace core {

class MonoUtils : public platform::Component, public platform::Singleton<MonoUtils> {
public:
    // The holder of the current play scene, or nullptr when none exists.
    using platform::Singleton<MonoUtils>::instance;

    std::vector<platform::TemplateRef> spheres;  // ordinary marbles, by colour
    std::vector<std::string> sphereMaterials;    // marble looks by colour; 5 black, 6 hidden
    std::vector<std::string> sphereSymbols;      // colour-blind marks by colour
    std::vector<platform::TemplateRef> sphereColors;
    // Entry k - 1: the level to pass for launcher look k to advance to k + 1.
    std::vector<int> levelCannon;
    platform::TemplateRef pusher, multiColor, bomb, hidden, black, fire, Ultimate, Ghost, Thunder, BombTime;
    platform::TemplateRef sphereExplosion, bombExplosion, hiddenExplosion, colorExplosion, GhostExplosion;
    // Spark colours of a popped marble, by colour; the gap closing's sparks.
    std::vector<platform::Color> sparkColors;
    platform::TemplateRef closeEffect;
    platform::TemplateRef rainBomb;
    std::vector<platform::TemplateRef> trace;  // path tracers, by number of paths - 1
    platform::Ref<platform::GameObject> coinMoveTarget, scoreMoveTarget, ultima;
    platform::TemplateRef smokeHoleTemplate, ballShadow, iceCover;
    std::vector<std::string> iceCoverSprites;  // by remaining ice layers
    std::vector<platform::TemplateRef> breakIceFx;
    platform::TemplateRef bonusText;
    platform::TemplateRef hammer, cubehammer;
    std::vector<platform::TemplateRef> items;  // drop table
    std::vector<std::string> HangKorva;        // the hole face, calm to frantic
    // Rain-of-bombs sequences running; the launcher holds fire while it is not 0.
    int numDroppingBomb = 0;

    void Awake() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;

    static void Register(platform::ComponentRegistry& registry);
};

}  // namespace core
