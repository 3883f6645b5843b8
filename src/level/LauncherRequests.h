#pragma once
// What the level asks of the launcher above it: the special marbles that boosters, items,
// compliments and the ultimate meter hand out, and the shots that items use up. The launcher
// (shooting::BallShooter) implements it and sets and clears it together with its own
// instance, so level/ names nothing in shooting/ while the calls still reach the same
// launcher at the same moments.
#include <cstddef>

#include "platform/ProcessState.h"

namespace chain {
class Sphere;
}

namespace level {

class LauncherRequests : public platform::Singleton<LauncherRequests> {
public:
    virtual void CreateBomb() = 0;
    virtual void CreateColor() = 0;
    virtual void CreateMultiColors() = 0;
    virtual void CreateFire() = 0;
    virtual void CreateUltimate() = 0;
    // A shot used up on an item whose effect is a special marble: its Flying entry is now
    // the launcher's to close.
    virtual void TakeOverFlight(chain::Sphere& shot) = 0;
    // The marble waiting in slot i (0 is the one to fire next), or none.
    virtual chain::Sphere* SlotSphere(size_t i) const = 0;

protected:
    ~LauncherRequests() = default;
};

}  // namespace level
