#pragma once
// Creates dialogs by type, keeps them on a stack and tells the scene when the first one
// opens and the last one closes. It lives under the persistent root, so its dialogs and
// stack are dropped whenever a new scene loads.
#include <string>
#include <vector>

#include "meta/Dialog.h"
#include "meta/DialogType.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/ProcessState.h"
#include "platform/Ref.h"
#include "platform/Registry.h"

namespace meta {

class DialogController : public platform::Component, public platform::Singleton<DialogController> {
public:
    using platform::Singleton<DialogController>::instance;

    platform::Ref<Dialog> current;
    std::vector<platform::TemplateRef> baseDialogs;  // by DialogType
    platform::Event<> onDialogsOpened;
    platform::Event<> onDialogsClosed;
    std::vector<platform::Ref<Dialog>> dialogs;  // the stack; the back is the top

    // A new dialog of that type, not shown yet; nullptr (and a log line) when the scene
    // has no template for it.
    Dialog* GetDialog(DialogType type);
    template <class D>
    D* GetDialog(DialogType type) {
        return dynamic_cast<D*>(GetDialog(type));
    }
    void ShowDialog(Dialog* dialog, DialogShow option);
    void ShowDialog(DialogType type, DialogShow option) { ShowDialog(GetDialog(type), option); }
    void ShowDialog(int type) { ShowDialog(GetDialog(static_cast<DialogType>(type)), DialogShow::DONT_SHOW_IF_OTHERS_SHOWING); }
    void ShowYesNoDialog(const std::string& title, const std::string& content, std::function<void()> onYesListener,
                         std::function<void()> onNoListener, DialogShow option);
    void ShowOkDialog(const std::string& title, const std::string& content, std::function<void()> onOkListener,
                      DialogShow option);
    void CloseCurrentDialog();
    void CloseDialog(DialogType type);
    bool IsDialogShowing() const { return static_cast<bool>(current); }
    bool IsDialogShowing(DialogType type) const;
    // For the buttons: true when the controller exists and a dialog is up.
    static bool AnyDialogShowing() { return instance && instance->IsDialogShowing(); }
    bool InStack(const Dialog* dialog) const;
    // The level is held (GameState::pauseGame) while a dialog that holds it is in the
    // stack: from its show to the end of its close. Worked out again at every change;
    // `leaving` is a dialog going now that no longer counts.
    void UpdateHold(const Dialog* leaving = nullptr) const;

    void Awake() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;

private:
    void OnDialogClosed(Dialog* dialog);
    // Back goes to the dialog in front, before anything under it looks at the keys.
    void HandleBack();
    void OnSceneLoaded();
};

}  // namespace meta
