#pragma once
// What the game asks of the device beyond drawing and sound: the browser, the screen
// and its size. The SDL backend does it for real; the headless one records the asks.
#include <optional>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace platform {

// How far in from each edge of the screen, in pixels, the device keeps for itself (a
// notch, rounded corners, a gesture bar): the game's buttons stay inside.
struct ScreenInsets {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const ScreenInsets&) const = default;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual bool headless() const = 0;
    // Opens an address in the system browser or store; never through a shell.
    virtual void OpenURL(const std::string& url) = 0;
    virtual void SetKeepAwake(bool awake) = 0;
    virtual void SetTargetFrameRate(int fps) = 0;
    // Drawable size in pixels.
    virtual Vector2 ScreenSize() const = 0;
    virtual ScreenInsets SafeArea() const { return {}; }
    // Seconds since 1970-01-01 00:00:00 of the local wall clock (local time, not UTC).
    virtual double LocalWallClock() const;
};

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(Vector2 screen = {720, 1280}) : screen_(screen) {}
    bool headless() const override { return true; }
    void OpenURL(const std::string& url) override { openedUrls.push_back(url); }
    void SetKeepAwake(bool awake) override { keepAwake = awake; }
    void SetTargetFrameRate(int fps) override { targetFrameRate = fps; }
    Vector2 ScreenSize() const override { return screen_; }
    void SetScreenSize(Vector2 s) { screen_ = s; }
    ScreenInsets SafeArea() const override { return safeArea; }
    ScreenInsets safeArea;
    // Tests set the wall clock; otherwise the real one is read.
    double LocalWallClock() const override { return fixedWallClock ? *fixedWallClock : Backend::LocalWallClock(); }
    std::optional<double> fixedWallClock;

    std::vector<std::string> openedUrls;
    bool keepAwake = false;
    int targetFrameRate = 60;

private:
    Vector2 screen_;
};

// Engine conventions for game code.
namespace Application {
void OpenURL(const std::string& url);
void SetKeepAwake(bool awake);
void SetTargetFrameRate(int fps);
// Ends the program's loop after the current step.
void Quit();
}  // namespace Application

namespace Clock {
// The running engine's local wall clock, in seconds since 1970-01-01 local time.
double LocalNow();
}  // namespace Clock

namespace Screen {
int width();
int height();
ScreenInsets safeArea();
}  // namespace Screen

}  // namespace platform
