/*
 * A click runs the base handling, then loads gotoIndex through CUtils.
 */
#include "meta/ButtonPlay.h"

#include "meta/CUtils.h"

namespace meta {

void ButtonPlay::OnClick() {
    MyButton::OnClick();
    CUtils::LoadScene(gotoIndex, useScreenFader);
}

}  // namespace meta
