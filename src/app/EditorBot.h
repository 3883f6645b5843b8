#pragma once
// The level editor's bot measure: each run a game of its own (an engine, the play scene,
// the autoplay bot), made and stepped inside the editor's frame with the process-wide
// values traded for its own, so the editor's game is untouched between slices.
#include <memory>

#include "editor/BotMeasure.h"

namespace app {

std::unique_ptr<editor::BotMeasure> MakeEditorBot(const editor::BotRequest& request);

}  // namespace app
