// The streak, the compliments and the bonus fliers of the level driver.
#include "level/MainController.h"

namespace level {

// Placeholders until the scoring code lands in this file.
void MainController::GiveCompliment(const std::vector<chain::Sphere*>& /*explodedBalls*/) {}
void MainController::GiveCompliment(platform::Vector3 /*beginPosition*/, int /*bonusScore*/) {}
void MainController::GivePluse(platform::Vector3 /*beginPosition*/, int /*bonusScore*/) {}

}  // namespace level
