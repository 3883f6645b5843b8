/*
 * A click and an accepted key press take the same path, through OnClick into CUtils::LoadScene.
 */
#include "meta/ButtonGotoScene.h"

#include "meta/CUtils.h"
#include "meta/GotoScene.h"

namespace meta {

void ButtonGotoScene::OnClick() {
    MyButton::OnClick();
    CUtils::LoadScene(sceneIndex, useScreenFader);
}

void ButtonGotoScene::Update() {
    if (GotoScene::KeyWanted(useKeyCode, keyCode)) OnClick();
}

}  // namespace meta
