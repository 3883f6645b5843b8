#include "meta/BaseController.h"

#include <nlohmann/json.hpp>

#include "meta/CPlayerPrefs.h"
#include "meta/CUtils.h"
#include "meta/DonotDestroyOnLoad.h"
#include "platform/Engine.h"

namespace meta {

void BaseController::Awake() {
    if (!DonotDestroyOnLoad::instance && !donotDestroyOnLoad.empty()) engine().Instantiate(donotDestroyOnLoad);
    // Our tweens choose x-y movement per tween (TweenArgs::twoD); there is no global mode to set.
    CPlayerPrefs::useRijndael(true);
    numofEnterScene = CUtils::IncreaseNumofEnterScene(sceneName);
}

void BaseController::Start() {
    CPlayerPrefs::Save();
    if (Music::instance) Music::instance->Play(music);
}

void BaseController::OnApplicationPause(bool /*paused*/) {
    engine().log().Write(platform::LogLevel::Info, "On Application Pause");
    CPlayerPrefs::Save();
}

void BaseController::DumpState(nlohmann::json& out) const {
    out["sceneName"] = sceneName;
    out["numofEnterScene"] = numofEnterScene;
}

}  // namespace meta
