/*
 * Ties the component names used in content to their C++ classes, and field names to member
 * pointers, in the caller's registry. RewardAdapter has no entry of its own, so both adapters list
 * its settings again.
 */
#include "services/ServicesTypes.h"

#include "platform/Registry.h"
#include "services/ConfigController.h"
#include "services/RewardVideoController.h"
#include "services/RewardVideoScreen.h"
#include "services/RewardedButtons.h"
#include "services/SecondVideoController.h"

namespace services {

// The compiler catches a renamed member but not a changed quoted name, which would stop matching
// content that uses it.
void RegisterTypes(platform::ComponentRegistry& registry) {
    registry.Register<RewardVideoController>("RewardVideoController")
        .Field("network", &RewardVideoController::network)
        .Field("loadSeconds", &RewardVideoController::loadSeconds)
        .Field("videoSeconds", &RewardVideoController::videoSeconds)
        .Field("failLoads", &RewardVideoController::failLoads)
        .Field("screenTemplate", &RewardVideoController::screenTemplate)
        .Field("adUnitId", &RewardVideoController::adUnitId);
    // gameId is left out because it holds the identifier in use, while the two per-platform
    // identifiers are settings.
    registry.Register<SecondVideoController>("SecondVideoController")
        .Field("network", &SecondVideoController::network)
        .Field("loadSeconds", &SecondVideoController::loadSeconds)
        .Field("videoSeconds", &SecondVideoController::videoSeconds)
        .Field("failLoads", &SecondVideoController::failLoads)
        .Field("screenTemplate", &SecondVideoController::screenTemplate)
        .Field("androidGameId", &SecondVideoController::androidGameId)
        .Field("iosGameId", &SecondVideoController::iosGameId)
        .Field("enableTestMode", &SecondVideoController::enableTestMode)
        .Field("zoneId", &SecondVideoController::zoneId);
    // The video's length is not a field here; the screen takes it from its first frame.
    registry.Register<RewardVideoScreen>("RewardVideoScreen")
        .Field("countdown", &RewardVideoScreen::countdown)
        .Field("progress", &RewardVideoScreen::progress)
        .Field("closeButton", &RewardVideoScreen::closeButton);
    // RewardedButtonBase cannot be registered itself, as its OnReward is pure virtual.
    registry.Register<RewardedButtonmap>("RewardedButtonmap").Field("button", &RewardedButtonmap::button);
    registry.Register<SecondVideoButton>("SecondVideoButton").Field("button", &SecondVideoButton::button);
    // Registered by name alone, with no fields for content to set.
    registry.Register<ConfigController>("ConfigController");
}

}  // namespace services
