/*
 * Removes a shot still in flight when its collider leaves this trigger.
 */
#include "shooting/Bound.h"

#include "chain/Sphere.h"
#include "core/GameState.h"
#include "platform/Physics.h"

namespace shooting {

void Bound::OnTriggerExit(platform::Collider& other) {
    auto* ball = other.gameObject().GetComponent<chain::Sphere>();
    // Objects without a Sphere can leave too, hence the null test.
    if (!ball || ball->status != chain::Sphere::Status::Flying) return;
    ball->MyDestroy();
    ball->EndFlight();
}

}  // namespace shooting
