/*
 * Registers Trace as a component that inherits Sphere's registration, so Sphere must be registered
 * first.
 */
#include "chain/Trace.h"

#include "platform/Registry.h"

namespace chain {

void Trace::Register(platform::ComponentRegistry& registry) {
    const platform::TypeInfo* base = registry.Find<Sphere>();
    auto builder = registry.Register<Trace>("Trace");
    if (base) builder.Inherit(*base);
}

}  // namespace chain
