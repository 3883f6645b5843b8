#pragma once
// The main loops. Both step the engine at a fixed 1/60 s; the window loop keeps real
// time with an accumulator whose catch-up is capped, so a slow frame never spirals.
#include <functional>
#include <memory>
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
    // The window loop's end of the run, after its last step with the window still open;
    // gives the exit code. In the browser it runs from the last frame, long after
    // RunWindow has returned.
    std::function<int()> ended;
    // What the hooks need alive for as long as the loop runs (the browser's loop outlives
    // RunWindow).
    std::shared_ptr<void> keepAlive;
};

// Steps without a window until a hook ends the run.
void RunHeadless(Engine& engine, const LoopHooks& hooks, float step = kFixedStep);

// Opens the window and runs until it is closed or a hook ends the run, then calls
// hooks.ended. Returns false with a one-line reason when no window can be opened (for
// example, no display). In the browser it returns once the first frame is due; the page
// runs the frames, and hooks.ended, after that.
// A window's size in pixels; 0 x 0 lets the window pick one that fits the desktop.
struct WindowSize {
    int width = 0, height = 0;
};
bool RunWindow(Engine& engine, const LoopHooks& hooks, std::string& error, WindowSize size = {});

// The program's main is returning with this code: the browser's page learns of a run that
// ended before its loop began (a bad option, bad content). Returns the code.
int ProgramEnded(int code);

// The window asks a copy of the program it starts what the display's OpenGL is, so that
// its own process never loads it when it will draw in software. Called first thing in
// main: in that copy it answers and gives the exit code to end with; elsewhere -1.
int ServeWindowProbe();

}  // namespace platform
