/*
 * Gathers the registration of the boss components into one call: most families come in through
 * their own Register functions, while three single types are registered here directly, and the
 * effect pictures are added last.
 */
#include "bosses/BossTypes.h"

#include "bosses/BaConBosss.h"
#include "bosses/BossBienHinh.h"
#include "bosses/BossManager.h"
#include "bosses/BossMoi.h"
#include "bosses/Beam.h"
#include "bosses/Blockers.h"
#include "bosses/Cannon.h"
#include "bosses/Firing.h"
#include "bosses/Projectiles.h"
#include "bosses/HealthBoss.h"
#include "bosses/HienBoss2Tay.h"
#include "bosses/Move.h"
#include "bosses/MoveNgang.h"
#include "platform/Registry.h"

namespace bosses {

void RegisterTypes(platform::ComponentRegistry& registry) {
    RegisterLifeTypes(registry);
    RegisterBarTypes(registry);
    // The strings are the names the type and its members are registered under. Renaming a C++
    // member therefore leaves the registered name alone as long as its string stays.
    registry.Register<BaConBosss>("BaConBosss")
        .Field("boss1", &BaConBosss::boss1)
        .Field("boss2", &BaConBosss::boss2)
        .Field("boss3", &BaConBosss::boss3)
        .Field("soBoss", &BaConBosss::soBoss);
    RegisterSteppingTypes(registry);
    RegisterVanishingTypes(registry);
    RegisterGlidingTypes(registry);
    registry.Register<HienBoss2Tay>("HienBoss2Tay")
        .Field("boss", &HienBoss2Tay::boss)
        .Field("timeL", &HienBoss2Tay::timeL)
        .Field("speed", &HienBoss2Tay::speed)
        .Field("isBossBienHinh", &HienBoss2Tay::isBossBienHinh);
    registry.Register<MoveNgang>("MoveNgang");
    RegisterProjectileTypes(registry);
    RegisterFiringTypes(registry);
    RegisterBeamTypes(registry);
    RegisterCannonTypes(registry);
    RegisterBlockerTypes(registry);
    // Adds pictures rather than component types, so it takes no registry.
    RegisterEffectPictures();
}

}  // namespace bosses
