#include "meta/LevelController.h"

#include "meta/PlayTest.h"

#include <algorithm>
#include <string>

#include "meta/CPlayerPrefs.h"

namespace meta {

namespace {
std::string StarKey(int level) { return "num_star_level_" + std::to_string(level); }
std::string BestScoreKey(int level) { return "best_score_level_" + std::to_string(level); }
}  // namespace

int LevelController::GetCurrentLevel() {
    return PlayTest::Active() ? PlayTest::level : CPlayerPrefs::GetInt(PrefKeys::CURRENT_LEVEL, 1);
}
void LevelController::SetCurrentLevel(int level) { CPlayerPrefs::SetInt(PrefKeys::CURRENT_LEVEL, level); }
int LevelController::GetUnlockLevel() { return CPlayerPrefs::GetInt("unlocked_level", 1); }
void LevelController::SetUnlockLevel(int level) { CPlayerPrefs::SetInt("unlocked_level", level); }
int LevelController::GetNumStar(int level, int defaultStar) { return CPlayerPrefs::GetInt(StarKey(level), defaultStar); }
void LevelController::SetNumStar(int level, int value) {
    CPlayerPrefs::SetInt(StarKey(level), std::max(GetNumStar(level, 0), value));
}

int LevelController::GetBestScore(int level) { return CPlayerPrefs::GetInt(BestScoreKey(level), 0); }

void LevelController::RecordWin(int level, int numStars) {
    SetNumStar(level, numStars);
    if (level == GetUnlockLevel()) SetUnlockLevel(level + 1);
    // A decided level goes to disk at once: a phone or a browser tab may be closed on the
    // result dialog, and the run's own end never comes.
    CPlayerPrefs::Save();
}

bool LevelController::RecordWin(int level, int numStars, int score) {
    // The best score first, so the save RecordWin makes carries it too.
    const bool best = score > GetBestScore(level);
    if (best) CPlayerPrefs::SetInt(BestScoreKey(level), score);
    RecordWin(level, numStars);
    return best;
}

}  // namespace meta
