/*
 * Holds the two statics that mark a play-test: Begin sets both, End clears the scene alone, and
 * Redirect turns other scenes into the way back.
 */
#include "meta/PlayTest.h"

#include "platform/ProcessState.h"

namespace meta {

int PlayTest::returnScene = -1;
int PlayTest::level = 0;

namespace {
const bool kStaticsKept = platform::ProcessState::Keep(PlayTest::returnScene, PlayTest::level);
}

void PlayTest::Begin(int draftLevel, int from) {
    returnScene = from;
    level = draftLevel;
}

void PlayTest::End() { returnScene = -1; }

int PlayTest::Redirect(int sceneIndex) { return Active() && sceneIndex != kPlayScene ? returnScene : sceneIndex; }

}  // namespace meta
