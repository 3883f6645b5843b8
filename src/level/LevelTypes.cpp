#include "level/LevelTypes.h"

#include "level/Guide.h"
#include "level/GuideController.h"
#include "level/MainController.h"
#include "platform/Registry.h"

namespace level {

void RegisterTypes(platform::ComponentRegistry& registry) {
    MainController::Register(registry);
    registry.Register<Guide>("Guide")
        .Field("type", &Guide::type)
        .Field("content", &Guide::content)
        .Field("autoHideAfterTime", &Guide::autoHideAfterTime);
    registry.Register<GuideController>("GuideController");
}

}  // namespace level
