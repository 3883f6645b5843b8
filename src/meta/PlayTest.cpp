#include "meta/PlayTest.h"

#include "meta/LevelController.h"
#include "platform/ProcessState.h"

namespace meta {

int PlayTest::returnScene = -1;
int PlayTest::savedLevel = 0;

namespace {
const bool kStaticsKept = platform::ProcessState::Keep(PlayTest::returnScene, PlayTest::savedLevel);
}

void PlayTest::Begin(int level, int from) {
    if (!Active()) savedLevel = LevelController::GetCurrentLevel();
    returnScene = from;
    LevelController::SetCurrentLevel(level);
}

void PlayTest::End() {
    if (!Active()) return;
    returnScene = -1;
    // A draft's number may have no level file yet: the save keeps the level it had.
    LevelController::SetCurrentLevel(savedLevel);
}

int PlayTest::Redirect(int sceneIndex) { return Active() && sceneIndex != kPlayScene ? returnScene : sceneIndex; }

}  // namespace meta
