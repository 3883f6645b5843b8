/*
 * Builds a save key from a booster id or a level number and reads or writes it through
 * CPlayerPrefs. ChangeBoosterNumber also calls Save and raises the event; the other setters do
 * neither.
 */
#include "meta/Utils.h"

#include <string>

#include "meta/CPlayerPrefs.h"
#include "meta/CUtils.h"
#include "platform/Math.h"
#include "platform/ProcessState.h"

namespace Velmora {

using meta::CPlayerPrefs;

platform::Event<int> Utils::onBoosterNumberChanged;

// Enrolled so a reset puts these back to their start-up values.
const bool kStaticsKept = platform::ProcessState::Keep(Utils::onBoosterNumberChanged);

namespace {
// Id 3 gives booster_3_number. Changing the text of a key would cut off the values already saved
// under it.
std::string BoosterKey(int id) { return "booster_" + std::to_string(id) + "_number"; }
std::string AttemptKey(int level) { return "num_attempt_level_" + std::to_string(level); }
std::string TipKey(int level) { return "show_tip_level_" + std::to_string(level); }
}  // namespace

// A booster with nothing saved counts as 2, so a first pack of 6 stores 8.
int Utils::GetBoosterNumber(int id) { return CPlayerPrefs::GetInt(BoosterKey(id), kDefaultBoosterNumber); }
void Utils::SetBoosterNumber(int id, int number) { CPlayerPrefs::SetInt(BoosterKey(id), number); }
void Utils::ChangeBoosterNumber(int id, int value) {
    SetBoosterNumber(id, platform::Mathf::SaturatingAdd(GetBoosterNumber(id), value));
    // Bought, won or used: written at once, like the rubies.
    CPlayerPrefs::Save();
    // Raised after the number is stored, so a listener that reads it back gets the new count.
    onBoosterNumberChanged(id);
}

void Utils::IncreaseNumAttempts(int level) {
    CPlayerPrefs::SetInt(AttemptKey(level), platform::Mathf::SaturatingAdd(GetNumAttempts(level), 1));
}
int Utils::GetNumAttempts(int level) { return CPlayerPrefs::GetInt(AttemptKey(level)); }
void Utils::ShowTip(int level) { CPlayerPrefs::SetBool(TipKey(level), true); }
bool Utils::IsTipShown(int level) { return CPlayerPrefs::GetBool(TipKey(level), false); }
void Utils::SetAskRateTime() { CPlayerPrefs::SetDouble("ask_rate_time", meta::CUtils::GetCurrentTime()); }
double Utils::GetAskRateTime() { return CPlayerPrefs::GetDouble("ask_rate_time", 0.0); }

}  // namespace Velmora
