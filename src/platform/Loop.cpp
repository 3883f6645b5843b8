/*
 * Steps the engine in a plain loop: beforeStep can end the run before a step, a quit request or
 * done after it.
 */
#include "platform/Loop.h"

#include "platform/Engine.h"

namespace platform {

void RunHeadless(Engine& engine, const LoopHooks& hooks, float step) {
    for (;;) {
        double next = engine.time().unscaledTime + step;
        if (hooks.beforeStep && !hooks.beforeStep(next)) return;
        engine.Step(step);
        if (engine.quitRequested() || (hooks.done && hooks.done())) return;
    }
}

}  // namespace platform
