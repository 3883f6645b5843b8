#pragma once
// What the player sees of a boss's life: one bar class per life manager class (each shows
// its class's current boss, so a relay's bar follows the boss that came in), the sprite
// life display, and the goal counter's number.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "bosses/BossManager.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Registry.h"

namespace platform {
class UIImage;
class UIText;
}  // namespace platform

namespace bosses {

// The bar fills with lives / maxlife of Manager::instance.
template <class Manager, bool kLogs>
class LifeBar : public platform::Component {
public:
    static inline platform::Ref<platform::UIImage> HealthBar;
    static inline float hearth = 0;  // the life shown
    float maxHearth = 0;

    void Start() override;
    void Update() override;
    void DumpState(nlohmann::json& out) const override;

private:
    float logged_ = -1;
    bool hasLogged_ = false;
    static const bool staticsKept_;
};

class HealthBoss : public LifeBar<BossManager, true> {};
class HealthBoss2 : public LifeBar<BossManager2, false> {};
class HearthBoss3 : public LifeBar<BossManager3, true> {};
class HearthBossDacBiet : public LifeBar<BossManagerDacBiet, true> {};
class BaHealthBoss1 : public LifeBar<BaBossManager1, false> {};
class BaHealthBoss2 : public LifeBar<BaBossManager2, false> {};

// A life display made of pictures: one per life count up to four, then coarser steps.
class HealthBossManager : public platform::Component {
public:
    std::vector<std::string> lives;  // picture names, at least six
    platform::Ref<platform::UIImage> liveImageDisplay;

    void LifeUpdate(int currentlife);
    void DumpState(nlohmann::json& out) const override;
};

// Shows the goal counter of the goal levels.
class HienThiSo : public platform::Component {
public:
    platform::Ref<platform::UIText> text;
    void Update() override;
};

void RegisterBarTypes(platform::ComponentRegistry& registry);

}  // namespace bosses
