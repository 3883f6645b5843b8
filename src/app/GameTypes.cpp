#include "app/Runner.h"
#include "platform/Registry.h"

namespace app {

void RegisterGameTypes(platform::ComponentRegistry&) {}

}  // namespace app
