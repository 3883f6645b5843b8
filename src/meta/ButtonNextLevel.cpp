#include "meta/ButtonNextLevel.h"

#include "meta/CUtils.h"
#include "meta/LevelController.h"
#include "meta/PlayTest.h"

namespace meta {

void ButtonNextLevel::OnClick() {
    MyButton::OnClick();
    // A play-test has no next level: Next goes back to the editor.
    if (PlayTest::Active()) {
        CUtils::LoadScene(PlayTest::returnScene, useScreenFader);
        return;
    }
    const int next = LevelController::GetCurrentLevel() + 1;
    // Only a won level opens the next one; a stray press on a locked one starts nothing.
    if (next > LevelController::GetUnlockLevel()) return;
    LevelController::SetCurrentLevel(next);
    CUtils::ReloadScene(useScreenFader);
}

}  // namespace meta
