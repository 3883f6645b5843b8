#include "chain/ChainTypes.h"

#include "chain/PathTrack.h"
#include "chain/Paths.h"

namespace chain {

void RegisterTypes(platform::ComponentRegistry& registry) {
    RegisterPathTypes(registry);
    RegisterPathTrack(registry);
}

}  // namespace chain
