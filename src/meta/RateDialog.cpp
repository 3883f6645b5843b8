/*
 * Both clicks run the YesNoDialog handling first; yes then calls RateGame, no calls
 * SetAskRateTime.
 */
#include "meta/RateDialog.h"

#include "meta/CUtils.h"
#include "meta/Utils.h"

namespace meta {

void RateDialog::OnYesClick() {
    YesNoDialog::OnYesClick();
    CUtils::RateGame();
}

void RateDialog::OnNoClick() {
    YesNoDialog::OnNoClick();
    Velmora::Utils::SetAskRateTime();
}

}  // namespace meta
