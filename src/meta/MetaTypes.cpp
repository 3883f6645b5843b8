#include "meta/MetaTypes.h"

#include "meta/JobWorker.h"
#include "platform/Registry.h"

namespace meta {

void RegisterTypes(platform::ComponentRegistry& registry) { registry.Register<JobWorker>("JobWorker"); }

}  // namespace meta
