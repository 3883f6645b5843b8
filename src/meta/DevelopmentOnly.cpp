/*
 * Applies the presets ticked on the component when it starts. An empty optional leaves that value
 * alone, and since wiping comes last, it also discards a balance or level set in the same call.
 */
#include "meta/DevelopmentOnly.h"

#include "meta/CPlayerPrefs.h"
#include "meta/CurrencyController.h"
#include "meta/LevelController.h"

namespace meta {

void DevelopmentOnly::Apply(std::optional<int> rubyBalance, std::optional<int> unlockedLevel, bool clearAll) {
    if (rubyBalance) CurrencyController::SetBalance(*rubyBalance);
    if (unlockedLevel) LevelController::SetUnlockLevel(*unlockedLevel);
    if (clearAll) {
        CPlayerPrefs::DeleteAll();
        CPlayerPrefs::Save();
    }
}

void DevelopmentOnly::Start() {
    Apply(setRuby ? std::optional<int>(ruby) : std::nullopt,
          setUnlockLevel ? std::optional<int>(unlockLevel) : std::nullopt, clearAllPrefs);
}

}  // namespace meta
