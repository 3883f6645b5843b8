#include "shooting/ItemContact.h"

#include "chain/Sphere.h"
#include "platform/Physics.h"

namespace shooting {

bool ItemContact::OnEnter(chain::Sphere& /*self*/, platform::Collider& /*other*/) {
    // No item objects exist yet: nothing to match.
    return false;
}

}  // namespace shooting
