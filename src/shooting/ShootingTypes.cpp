/*
 * Hands the marble contact handlers to the chain code and registers the shooting components by
 * name.
 */
#include "shooting/ShootingTypes.h"

#include "chain/PlayHooks.h"
#include "platform/Registry.h"
#include "shooting/BallShooter.h"
#include "shooting/BombTime.h"
#include "shooting/Bound.h"
#include "shooting/MoveCannon.h"
#include "shooting/SphereContact.h"
#include "shooting/UIEvent.h"

namespace shooting {

void RegisterTypes(platform::ComponentRegistry& registry) {
    chain::ContactRules::installed = {&SphereContact::OnEnter, &SphereContact::OnExit};
    BallShooter::Register(registry);
    // Content refers to types and fields by these strings, so renaming one here breaks content
    // that still uses the old name.
    registry.Register<UIEvent>("UIEvent");
    registry.Register<MoveCannon>("MoveCannon").Field("skeletonAnimation", &MoveCannon::skeletonAnimation);
    registry.Register<Bound>("Bound");
    BombTime::Register(registry);
}

}  // namespace shooting
