/*
 * A click runs the base handling, then hands over to CUtils::RateGame.
 */
#include "meta/ButtonRate.h"

#include "meta/CUtils.h"

namespace meta {

void ButtonRate::OnClick() {
    MyButton::OnClick();
    CUtils::RateGame();
}

}  // namespace meta
