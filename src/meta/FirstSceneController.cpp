/*
 * Sets the frame rate and stores the version texts as the home scene wakes, then polls for the
 * Back key on each update. The key is asked for last, so a press is left untaken while a dialog is
 * open.
 */
#include "meta/FirstSceneController.h"

#include "meta/CPlayerPrefs.h"
#include "meta/DialogController.h"
#include "meta/GameVersion.h"
#include "platform/Backend.h"
#include "platform/Input.h"

namespace meta {

void FirstSceneController::Awake() {
    SetInstance();
    platform::Application::SetTargetFrameRate(TARGET_FRAME_RATE);
    // Comes before the writes below, so the setting is already on when the three texts are stored.
    CPlayerPrefs::useRijndael(true);
    CPlayerPrefs::SetString("android_version", GameVersion::ANDROID);
    CPlayerPrefs::SetString("ios_version", GameVersion::IOS);
    CPlayerPrefs::SetString("wp_version", GameVersion::WP);
}

void FirstSceneController::OnDestroy() {
    ClearInstance();
}

void FirstSceneController::Update() {
    // There is no cross-promotion yet, so Back always offers the plain quit dialog.
    if (DialogController::instance && !DialogController::instance->IsDialogShowing() &&
        platform::Input::TakeKeyDown(platform::Key::Escape))
        DialogController::instance->ShowDialog(DialogType::QuitGame, DialogShow::REPLACE_CURRENT);
}

}  // namespace meta
