#include "level/MainController.h"

#include <nlohmann/json.hpp>

#include "chain/SphereController.h"
#include "platform/Log.h"
#include "platform/Registry.h"

namespace level {

void MainController::Awake() { instance = this; }

void MainController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void MainController::IncreaseFallingHole() {
    ++numBallFallHoles;
    platform::Log::Info("ball fell into the hole (" + std::to_string(numBallFallHoles) + ")");
}

void MainController::OnCompletePath(int pathIndex) {
    ++numCompletePaths;
    platform::Log::Info("path " + std::to_string(pathIndex) + " complete (" + std::to_string(numCompletePaths) + ")");
    if (numCompletePaths == chain::SphereController::attacks.numPaths) {
        isWin = true;
        OnComplete();
    }
}

void MainController::OnComplete() {
    if (completed_) return;
    completed_ = true;
    platform::Log::Info(std::string("level complete: ") + (isWin ? "won" : "lost"));
}

void MainController::DumpState(nlohmann::json& out) const {
    out["numBallFallHoles"] = numBallFallHoles;
    out["numCompletePaths"] = numCompletePaths;
    out["isWin"] = isWin;
    out["completed"] = completed_;
}

void MainController::Register(platform::ComponentRegistry& registry) {
    registry.Register<MainController>("MainController");
}

}  // namespace level
