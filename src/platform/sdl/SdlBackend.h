#pragma once
// The device as the game sees it while the window is open.
#include "platform/Backend.h"

namespace platform::sdl {

class SdlBackend : public Backend {
public:
    // The screen the game is designed on, and the shape a window opens in unless told.
    static constexpr Vector2 kDesignScreen{720, 1280};

    SdlBackend();
    bool headless() const override { return false; }
    void OpenURL(const std::string& url) override;
    void SetKeepAwake(bool awake) override;
    void SetTargetFrameRate(int fps) override { targetFrameRate_ = fps; }
    // The window's drawable pixels, as the loop last saw them.
    Vector2 ScreenSize() const override { return screen_; }
    ScreenInsets SafeArea() const override { return safeArea_; }
    void SetScreen(Vector2 size, ScreenInsets safeArea) {
        screen_ = size;
        safeArea_ = safeArea;
    }
    int targetFrameRate() const { return targetFrameRate_; }

private:
    int targetFrameRate_ = 60;
    Vector2 screen_ = kDesignScreen;
    ScreenInsets safeArea_;
};

}  // namespace platform::sdl
