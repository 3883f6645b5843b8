#pragma once
// Save presets for trying things out: a ruby balance, the unlocked level, a clean save.
#include <optional>

#include "platform/GameObject.h"

namespace meta {

class DevelopmentOnly : public platform::Component {
public:
    bool setRuby = false;
    int ruby = 0;
    bool setUnlockLevel = false;
    int unlockLevel = 1;
    bool clearAllPrefs = false;

    // In this order: the balance, the unlocked level, then wiping the save.
    static void Apply(std::optional<int> rubyBalance, std::optional<int> unlockedLevel, bool clearAll);

    void Start() override;
};

}  // namespace meta
