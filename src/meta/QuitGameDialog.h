#pragma once
// "Leave the game?" on the home scene's Back key; yes ends the program.
#include "meta/YesNoDialog.h"

namespace meta {

class QuitGameDialog : public YesNoDialog {
public:
    void Start() override;
};

}  // namespace meta
