#pragma once
// The base of every modal window: created from a template when shown, destroyed when it
// closes. Its animator pops it in on "show" and fades it out on "hide"; the hide clip's
// length is how long the close takes.
#include <string>

#include "meta/DialogType.h"
#include "platform/Animation.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/UIButton.h"
#include "platform/UIText.h"

namespace meta {

class Dialog : public platform::Component {
public:
    platform::Ref<platform::Animator> anim;  // the dialog's own when unset
    std::string hidingAnimation;             // a clip name; empty closes at once
    platform::Ref<platform::UIText> title;
    platform::Ref<platform::UIText> message;
    // A cross in the corner: reports onButtonCloseClicked, then closes.
    platform::Ref<platform::UIButton> closeButton;
    DialogType dialogType = DialogType::YesNo;
    bool isShowing = false;

    platform::Event<Dialog*> onDialogOpened;
    platform::Event<Dialog*> onDialogClosed;
    platform::Event<Dialog*> onButtonCloseClicked;
    platform::Event<> onDialogCompleteClosed;

    virtual void Show();
    virtual void Close();
    // Put away under a stacked dialog: inactive, not showing, kept for later.
    void Hide();
    bool IsShowing() const { return isShowing; }
    bool IsIdle() const;
    // The close button's click.
    virtual void CloseDialog();
    // Holds the level (play time stands) from the frame it is shown until it has closed,
    // stacked under another dialog too: the pause, the shop, the second-chance offer.
    virtual bool HoldsLevel() const { return false; }
    // A decision still to make: a dialog opened in its place comes back to it.
    virtual bool AwaitsAnswer() const { return false; }
    // Back (Escape) while this dialog is in front: the close button's click, except on the
    // level's result, which stays until one of its buttons is chosen.
    virtual void OnBack();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;

protected:
    virtual void OnDialogCompleteClosed();
    // Wires a button of the template to a handler, safe once this dialog is gone.
    template <class D>
    void OnClick(const platform::Ref<platform::UIButton>& button, void (D::*handler)()) {
        if (auto* b = button.get()) {
            platform::Ref<D> self = Self<D>();
            b->onClick.push_back([self, handler] {
                if (D* d = self.get()) (d->*handler)();
            });
        }
    }
    void PlayButtonSound() const;

private:
    void FinalClose();
    void HideUntilAnimated();
    platform::Event<>::Id completeClosedId_ = 0;
};

}  // namespace meta
