/*
 * Writes the world and level texts at the start, then a coroutine holds them, fades them out and
 * deactivates the object. A fault in the worlds file costs just the world's name: it is logged,
 * and the rest goes on.
 */
#include "meta/WorldTitle.h"

#include <algorithm>

#include "meta/LevelController.h"
#include "meta/Worlds.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace meta {

void WorldTitle::Start() {
    int current = LevelController::GetCurrentLevel();
    try {
        std::vector<World> worlds = Worlds::Read(engine().content());
        size_t k = Worlds::IndexFor(worlds, current);
        if (auto* t = title.get()) t->text = "World " + std::to_string(k + 1) + ": " + worlds[k].name;
    } catch (const platform::ContentError& e) {
        platform::Log::Warning(std::string("world title: ") + e.what());
    }
    if (auto* t = level.get()) t->text = "Level " + std::to_string(current);
    StartCoroutine(FadeOut());
}

// Cosmetic, so it runs on game time: a pause over the start lets it fade behind the dialog.
platform::Task WorldTitle::FadeOut() {
    co_await platform::Wait(showSeconds);
    // One step a frame: 0.6 gives 36 steps. The floor of 1 lets a fade of 0 seconds still take
    // alpha to 0.
    const float steps = std::max(1.0f, fadeSeconds * 60);
    for (float i = 1; i <= steps; ++i) {
        for (auto* t : {title.get(), level.get()})
            if (t) t->look.tint.a = 1 - i / steps;
        co_await platform::NextFrame();
    }
    gameObject().SetActive(false);
}

}  // namespace meta
