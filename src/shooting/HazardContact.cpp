#include "shooting/HazardContact.h"

#include "chain/Sphere.h"
#include "platform/Physics.h"

namespace shooting {

bool HazardContact::OnEnter(chain::Sphere& /*self*/, platform::Collider& /*other*/) {
    // No hazard objects exist yet: nothing to match.
    return false;
}

}  // namespace shooting
