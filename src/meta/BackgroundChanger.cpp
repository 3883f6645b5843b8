/*
 * Sets one picture, once at Start, on a UI image, a world sprite renderer or both. With no
 * pictures of its own it takes the background of the current level's world; otherwise IndexFor
 * turns the level into an index into the picture list.
 */
#include "meta/BackgroundChanger.h"

#include "meta/LevelController.h"
#include "meta/Worlds.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace meta {

size_t BackgroundChanger::IndexFor(const std::vector<int>& levelIndexes, int level) {
    // Scans from the end, so the thresholds must ascend: with {1, 11, 21}, level 15 fails 21 and
    // stops at 11, giving index 1.
    for (size_t k = levelIndexes.size(); k-- > 0;)
        if (levelIndexes[k] <= level) return k;
    return 0;
}

void BackgroundChanger::Start() {
    auto* img = image.get();
    auto* board = spriteRenderer.get();
    if (!img && !board) return;
    if (sprites.empty()) {
        try {
            std::vector<World> worlds = Worlds::Read(engine().content());
            const std::string& picture = worlds[Worlds::IndexFor(worlds, LevelController::GetCurrentLevel())].background;
            if (img) img->sprite = picture;
            if (board) board->sprite = picture;
        } catch (const platform::ContentError& e) {
            platform::Log::Warning(std::string("background: ") + e.what());
        }
        return;
    }
    size_t index = IndexFor(levelIndexes, LevelController::GetCurrentLevel());
    // The index comes from the thresholds alone, so more thresholds than pictures can point past
    // the end.
    if (index >= sprites.size()) {
        platform::Log::Warning("background: no picture for entry " + std::to_string(index) + " of " + name());
        return;
    }
    if (img) img->sprite = sprites[index];
    if (board) board->sprite = sprites[index];
}

}  // namespace meta
