/*
 * Hands the registry to MonoUtils, the one type registered here.
 */
#include "core/CoreTypes.h"

#include "core/MonoUtils.h"

namespace core {

void RegisterTypes(platform::ComponentRegistry& registry) { MonoUtils::Register(registry); }

}  // namespace core
