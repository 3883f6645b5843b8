#pragma once
// The main loops. Both step the engine at a fixed 1/60 s; the window loop keeps real
// time with an accumulator whose catch-up is capped, so a slow frame never spirals.
#include <functional>
#include <string>

namespace platform {

class Engine;

inline constexpr float kFixedStep = 1.0f / 60.0f;

struct LoopHooks {
    // Before each step, with the run time (unscaled seconds) that the step will reach.
    // Returning false ends the run.
    std::function<bool(double stepTime)> beforeStep;
    // After each step; returning true ends the run.
    std::function<bool()> done;
};

// Steps without a window until a hook ends the run.
void RunHeadless(Engine& engine, const LoopHooks& hooks, float step = kFixedStep);

// Opens the window and runs until it is closed or a hook ends the run. Returns false
// with a one-line reason when no window can be opened (for example, no display).
bool RunWindow(Engine& engine, const LoopHooks& hooks, std::string& error);

}  // namespace platform
