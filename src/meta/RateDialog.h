#pragma once
// Asks for a store rating; no puts the question off for a while.
#include "meta/YesNoDialog.h"

namespace meta {

class RateDialog : public YesNoDialog {
public:
    void OnYesClick() override;
    void OnNoClick() override;
};

}  // namespace meta
