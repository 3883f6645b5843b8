/*
 * Passes the caller's registry through the chain's component registrations in turn, then adds the
 * painters that draw them.
 */
#include "chain/ChainTypes.h"

#include "chain/ChainPictures.h"
#include "chain/PathTrack.h"
#include "chain/Paths.h"
#include "chain/Pusher.h"
#include "chain/Sphere.h"
#include "chain/SphereController.h"
#include "chain/Trace.h"

namespace chain {

void RegisterTypes(platform::ComponentRegistry& registry) {
    RegisterPathTypes(registry);
    RegisterPathTrack(registry);
    Sphere::Register(registry);
    Pusher::Register(registry);
    Trace::Register(registry);
    SphereController::Register(registry);
    // Takes no registry, because painters go into the picture library through static
    // Pictures::Register calls.
    RegisterPictures();
}

}  // namespace chain
