/*
 * Polls for a configured key on each update and hands the scene change to CUtils.
 */
#include "meta/GotoScene.h"

#include "meta/CUtils.h"
#include "meta/DialogController.h"
#include "platform/Input.h"

namespace meta {

bool GotoScene::KeyWanted(bool useKeyCode, const std::string& keyCode) {
    if (!useKeyCode) return false;
    platform::Key key = platform::KeyFromName(keyCode);
    // The key is taken last, so a press stays untaken while a dialog is showing.
    return key != platform::Key::Unknown && !DialogController::AnyDialogShowing() && platform::Input::TakeKeyDown(key);
}

void GotoScene::LoadScene() { CUtils::LoadScene(sceneIndex, useScreenFader); }

void GotoScene::Update() {
    if (KeyWanted(useKeyCode, keyCode)) LoadScene();
}

}  // namespace meta
