#include "shooting/ShootingTypes.h"

#include "platform/Registry.h"

namespace shooting {

void RegisterTypes(platform::ComponentRegistry& /*registry*/) {}

}  // namespace shooting
