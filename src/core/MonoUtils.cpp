/*
 * Ties the play scene's MonoUtils holder to the platform: its life as the single instance, its
 * state dump and its field names. Awake makes the object the one reached through instance and
 * OnDestroy withdraws it, so other code can rely on it only between the two. Register links text
 * names to the members.
 */
#include "core/MonoUtils.h"

#include <nlohmann/json.hpp>

namespace core {

void MonoUtils::Awake() { SetInstance(); }

void MonoUtils::OnDestroy() {
    ClearInstance();
}

// Writes the running sequence count and the sizes of two tables, not their contents. A null out
// becomes an object on the first assignment.
void MonoUtils::DumpState(nlohmann::json& out) const {
    out["numDroppingBomb"] = numDroppingBomb;
    out["spheres"] = spheres.size();
    out["items"] = items.size();
}

// Each string equals its member's name, and case matters: "Ultimate" and "ultima" are different
// fields. Every data member the class declares is listed, so a new one needs a line here to be
// reachable by name.
void MonoUtils::Register(platform::ComponentRegistry& registry) {
    registry.Register<MonoUtils>("MonoUtils")
        .Field("spheres", &MonoUtils::spheres)
        .Field("sphereMaterials", &MonoUtils::sphereMaterials)
        .Field("sphereSymbols", &MonoUtils::sphereSymbols)
        .Field("sphereColors", &MonoUtils::sphereColors)
        .Field("levelCannon", &MonoUtils::levelCannon)
        .Field("pusher", &MonoUtils::pusher)
        .Field("multiColor", &MonoUtils::multiColor)
        .Field("bomb", &MonoUtils::bomb)
        .Field("hidden", &MonoUtils::hidden)
        .Field("black", &MonoUtils::black)
        .Field("fire", &MonoUtils::fire)
        .Field("Ultimate", &MonoUtils::Ultimate)
        .Field("Ghost", &MonoUtils::Ghost)
        .Field("Thunder", &MonoUtils::Thunder)
        .Field("BombTime", &MonoUtils::BombTime)
        .Field("sphereExplosion", &MonoUtils::sphereExplosion)
        .Field("bombExplosion", &MonoUtils::bombExplosion)
        .Field("hiddenExplosion", &MonoUtils::hiddenExplosion)
        .Field("colorExplosion", &MonoUtils::colorExplosion)
        .Field("GhostExplosion", &MonoUtils::GhostExplosion)
        .Field("sparkColors", &MonoUtils::sparkColors)
        .Field("closeEffect", &MonoUtils::closeEffect)
        .Field("rainBomb", &MonoUtils::rainBomb)
        .Field("trace", &MonoUtils::trace)
        .Field("coinMoveTarget", &MonoUtils::coinMoveTarget)
        .Field("scoreMoveTarget", &MonoUtils::scoreMoveTarget)
        .Field("ultima", &MonoUtils::ultima)
        .Field("smokeHoleTemplate", &MonoUtils::smokeHoleTemplate)
        .Field("ballShadow", &MonoUtils::ballShadow)
        .Field("iceCover", &MonoUtils::iceCover)
        .Field("iceCoverSprites", &MonoUtils::iceCoverSprites)
        .Field("breakIceFx", &MonoUtils::breakIceFx)
        .Field("bonusText", &MonoUtils::bonusText)
        .Field("hammer", &MonoUtils::hammer)
        .Field("cubehammer", &MonoUtils::cubehammer)
        .Field("items", &MonoUtils::items)
        .Field("HangKorva", &MonoUtils::HangKorva)
        .Field("numDroppingBomb", &MonoUtils::numDroppingBomb);
}

}  // namespace core
