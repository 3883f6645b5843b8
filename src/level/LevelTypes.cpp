/*
 * Ties the level's component classes to the string names a component registry knows them by, and
 * their members to the names of their fields and callable methods. A single function does it all:
 * it registers most classes itself as chained calls, and hands the same registry to
 * MainController, the items and the camera for theirs. It keeps no state of its own, so the
 * registry passed in carries the whole result. The headers are needed in full because a pointer to
 * a member can be formed only from a complete class.
 */
#include "level/LevelTypes.h"

#include "level/BonusText.h"
#include "level/CCamera.h"
#include "level/Items.h"
#include "level/CProgress.h"
#include "level/Compliment.h"
#include "level/Guide.h"
#include "level/GuideController.h"
#include "level/MainController.h"
#include "level/ScoreNumber.h"
#include "level/SpawnAndMoveObjects.h"
#include "level/UltiMate.h"
#include "level/RewardedButton.h"
#include "level/VideoBack.h"
// Boosters, the ice bomb and the delayed appearances.
#include "level/BoosterNumber.h"
#include "level/FooterBooster.h"
#include "level/HienBoss.h"
#include "level/TimerNo.h"
#include "level/UltimateIceBoom.h"
#include "platform/UIRectTransform.h"
#include "platform/Registry.h"

namespace level {

// Two kinds of rename behave differently here. Renaming a C++ member stops the build until its
// pointer is updated, while changing a quoted name still compiles but alters what the registry is
// told, so content written with the old name would no longer match.
void RegisterTypes(platform::ComponentRegistry& registry) {
    // Registered through its own static function, which may name private members; the pointers
    // formed directly below need members this free function can access.
    MainController::Register(registry);
    registry.Register<Guide>("Guide")
        .Field("type", &Guide::type)
        .Field("content", &Guide::content)
        .Field("autoHideAfterTime", &Guide::autoHideAfterTime)
        .Field("levels", &Guide::levels)
        .Field("texts", &Guide::texts)
        .Field("text", &Guide::text)
        .Field("teaches", &Guide::teaches)
        .Field("afterShots", &Guide::afterShots)
        .Field("tapButton", &Guide::tapButton);
    // Registered by name alone: no field or method is bound to it here.
    registry.Register<GuideController>("GuideController");
    registry.Register<CProgress>("CProgress")
        .Field("targetsPercent", &CProgress::targetsPercent)
        .Field("stars", &CProgress::stars)
        .Field("marks", &CProgress::marks)
        .Field("maxProgress", &CProgress::maxProgress);
    registry.Register<ScoreNumber>("ScoreNumber").Field("progress", &ScoreNumber::progress);
    registry.Register<Compliment>("Compliment")
        .Field("anim", &Compliment::anim)
        .Field("sRenderer", &Compliment::sRenderer)
        .Field("text", &Compliment::text)
        .Field("sprites", &Compliment::sprites);
    // Field and Method calls chain on the same registration, so one class can expose data and a
    // callable together.
    registry.Register<BonusText>("BonusText")
        .Field("text", &BonusText::text)
        .Method("OnAnimationComplete", &BonusText::OnAnimationComplete);
    // Coin and OnComplete both use the method name OnMoveComplete, but each registration binds its
    // own class's function.
    registry.Register<Coin>("Coin").Method("OnMoveComplete", &Coin::OnMoveComplete);
    registry.Register<OnComplete>("OnComplete").Method("OnMoveComplete", &OnComplete::OnMoveComplete);
    // The registered name and the member can differ: "tweenArgs" is bound to tweenArgsContent, so
    // searching the code for the registered name alone misses the member.
    registry.Register<SpawnAndMoveObjects>("SpawnAndMoveObjects")
        .Field("flyerTemplate", &SpawnAndMoveObjects::flyerTemplate)
        .Field("quality", &SpawnAndMoveObjects::quality)
        .Field("gapTime", &SpawnAndMoveObjects::gapTime)
        .Field("tweenArgs", &SpawnAndMoveObjects::tweenArgsContent)
        .Field("path", &SpawnAndMoveObjects::path)
        .Field("waypoints", &SpawnAndMoveObjects::waypoints);
    registry.Register<RewardedButton>("RewardedButton").Field("button", &RewardedButton::button);
    registry.Register<UltiMate>("UltiMate")
        .Field("value", &UltiMate::value)
        .Field("max", &UltiMate::max)
        .Field("ultimate", &UltiMate::ultimate)
        .Field("button", &UltiMate::button);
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
        .Field("rubiesButton", &VideoBack::rubiesButton)
        .Field("watchButton", &VideoBack::watchButton)
        .Field("toggle", &VideoBack::toggle);
    // Items, their tools and the camera fitter.
    RegisterItemTypes(registry);
    RegisterCameraTypes(registry);

    // Boosters, the ice bomb and the delayed appearances.
    registry.Register<BoosterNumber>("BoosterNumber")
        .Field("boosterID", &BoosterNumber::boosterID)
        .Field("text", &BoosterNumber::text)
        .Field("caption", &BoosterNumber::caption);
    // This boosterID is a separate member from the one in BoosterNumber; nothing in the two
    // registrations links their values.
    registry.Register<FooterBooster>("FooterBooster")
        .Field("button", &FooterBooster::button)
        .Field("boosterID", &FooterBooster::boosterID)
        .Field("boosterNumber", &FooterBooster::boosterNumber);
    registry.Register<UltimateIceBoom>("UltimateIceBoom")
        .Field("timeL", &UltimateIceBoom::timeL)
        .Field("timeH", &UltimateIceBoom::timeH)
        .Field("boss", &UltimateIceBoom::boss)
        .Field("plane", &UltimateIceBoom::plane)
        .Field("explosion", &UltimateIceBoom::explosion)
        .Field("planeTemplate", &UltimateIceBoom::planeTemplate)
        .Field("explosionTemplate", &UltimateIceBoom::explosionTemplate)
        .Field("maxTime", &UltimateIceBoom::maxTime);
    registry.Register<TimerNo>("TimerNo");
    registry.Register<HienBoss>("HienBoss").Field("boss", &HienBoss::boss).Field("timeL", &HienBoss::timeL);
    // A registration of its own, which lists boss and timeL again because its pointers are to
    // HienBoss2's members; a field added to HienBoss above is not added here.
    registry.Register<HienBoss2>("HienBoss2")
        .Field("boss", &HienBoss2::boss)
        .Field("timeHide", &HienBoss2::timeHide)
        .Field("timeL", &HienBoss2::timeL);
}

}  // namespace level
