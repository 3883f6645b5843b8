/*
 * Reads, sets and lowers two static ints that belong to other classes; lowering has no floor, so a
 * count can pass zero and go negative.
 */
#include "chain/BossCounters.h"

#include "chain/Sphere.h"
#include "chain/SphereController.h"

namespace chain {

namespace {
int& Value(BossCounters::Counter c) {
    return c == BossCounters::Counter::BlackRuns ? SphereController::a : Sphere::a;
}
}  // namespace

int BossCounters::Get(Counter c) { return Value(c); }

void BossCounters::Set(Counter c, int lives) { Value(c) = lives; }

void BossCounters::BlackRunExploded() { --SphereController::a; }

void BossCounters::LastIceBroken() { --Sphere::a; }

}  // namespace chain
