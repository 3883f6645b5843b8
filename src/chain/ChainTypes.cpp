#include "chain/ChainTypes.h"

#include "chain/Paths.h"

namespace chain {

void RegisterTypes(platform::ComponentRegistry& registry) { RegisterPathTypes(registry); }

}  // namespace chain
