#pragma once
// Starts the scene over, after asking when told to.
#include "meta/MyButton.h"

namespace meta {

class ButtonReplay : public MyButton {
public:
    static constexpr const char* CONFIRM_MESSAGE = "Do you want to replay the game ?";
    bool showConfirmDialog = false;
    bool useScreenFader = true;

    void OnClick() override;

private:
    void Replay() const;
};

}  // namespace meta
