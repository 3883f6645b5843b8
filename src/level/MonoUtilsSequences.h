#pragma once
// The rain of bombs and the hammer, run on the play scene's MonoUtils, and the chain
// queries they aim with.
#include <optional>
#include <vector>

#include "core/MonoUtils.h"
#include "platform/Math.h"
#include "platform/Task.h"

namespace chain {
class Sphere;
}

namespace level {

// Six bombs onto the chains, at least 0.6 s apart, each only while the game state is
// normal; ends early (after 0.6 s) once the board is empty.
platform::Task RunRainBomb(core::MonoUtils& mono);
// One hammer blow on a target marble.
platform::Task RunHammer(core::MonoUtils& mono);
// Marbles in all chain controllers' lists.
int GetTotalBalls();
// Chain marbles interleaved by list index: index 0 of each controller in turn, then 1...
std::vector<chain::Sphere*> GetTargets();
std::vector<platform::Vector3> GetPositions();
// The shared target choice among `count` interleaved positions; none when count is 0.
std::optional<size_t> ChooseTarget(size_t count);

}  // namespace level
