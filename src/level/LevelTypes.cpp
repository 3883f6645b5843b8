#include "level/LevelTypes.h"

#include "level/CProgress.h"
#include "level/Guide.h"
#include "level/GuideController.h"
#include "level/MainController.h"
#include "level/ScoreNumber.h"
#include "level/VideoBack.h"
#include "platform/Registry.h"

namespace level {

void RegisterTypes(platform::ComponentRegistry& registry) {
    MainController::Register(registry);
    registry.Register<Guide>("Guide")
        .Field("type", &Guide::type)
        .Field("content", &Guide::content)
        .Field("autoHideAfterTime", &Guide::autoHideAfterTime);
    registry.Register<GuideController>("GuideController");
    registry.Register<CProgress>("CProgress")
        .Field("targetsPercent", &CProgress::targetsPercent)
        .Field("stars", &CProgress::stars)
        .Field("maxProgress", &CProgress::maxProgress);
    registry.Register<ScoreNumber>("ScoreNumber").Field("progress", &ScoreNumber::progress);
    registry.Register<VideoBack>("VideoBack")
        .Field("anim", &VideoBack::anim)
        .Field("hidingAnimation", &VideoBack::hidingAnimation)
        .Field("title", &VideoBack::title)
        .Field("message", &VideoBack::message)
        .Field("closeButton", &VideoBack::closeButton)
        .Field("yesButton", &VideoBack::yesButton)
        .Field("noButton", &VideoBack::noButton)
        .Field("giveUpButton", &VideoBack::giveUpButton)
        .Field("replayButton", &VideoBack::replayButton)
        .Field("toggle", &VideoBack::toggle);
}

}  // namespace level
