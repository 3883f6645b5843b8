#pragma once
// The device as the game sees it while the window is open.
#include "platform/Backend.h"

namespace platform::sdl {

class SdlBackend : public Backend {
public:
    // The game always draws on a 720 x 1280 screen; the window scales it to fit.
    static constexpr Vector2 kLogicalScreen{720, 1280};

    SdlBackend();
    bool headless() const override { return false; }
    void OpenURL(const std::string& url) override;
    void SetKeepAwake(bool awake) override;
    void SetTargetFrameRate(int fps) override { targetFrameRate_ = fps; }
    Vector2 ScreenSize() const override { return kLogicalScreen; }
    int targetFrameRate() const { return targetFrameRate_; }

private:
    int targetFrameRate_ = 60;
};

}  // namespace platform::sdl
