#include "meta/LevelController.h"

#include <algorithm>
#include <string>

#include "meta/CPlayerPrefs.h"

namespace meta {

namespace {
std::string StarKey(int level) { return "num_star_level_" + std::to_string(level); }
}  // namespace

int LevelController::GetCurrentLevel() { return CPlayerPrefs::GetInt(PrefKeys::CURRENT_LEVEL, 1); }
void LevelController::SetCurrentLevel(int level) { CPlayerPrefs::SetInt(PrefKeys::CURRENT_LEVEL, level); }
int LevelController::GetUnlockLevel() { return CPlayerPrefs::GetInt("unlocked_level", 1); }
void LevelController::SetUnlockLevel(int level) { CPlayerPrefs::SetInt("unlocked_level", level); }
int LevelController::GetNumStar(int level, int defaultStar) { return CPlayerPrefs::GetInt(StarKey(level), defaultStar); }
void LevelController::SetNumStar(int level, int value) {
    CPlayerPrefs::SetInt(StarKey(level), std::max(GetNumStar(level, 0), value));
}

void LevelController::RecordWin(int level, int numStars) {
    SetNumStar(level, numStars);
    if (level == GetUnlockLevel()) SetUnlockLevel(level + 1);
    // A decided level goes to disk at once: a phone or a browser tab may be closed on the
    // result dialog, and the run's own end never comes.
    CPlayerPrefs::Save();
}

}  // namespace meta
