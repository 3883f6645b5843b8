#pragma once
// Pointer and key input for one frame, filled by the backend or by an input script.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "platform/Math.h"

namespace platform {

enum class Key : uint8_t { Unknown, Escape, Return, Space, Backspace, Left, Right, Up, Down, P, R, M, F1 };

// "escape", "return", ...; Unknown for anything else.
Key KeyFromName(std::string_view name);
const char* KeyName(Key k);

class InputState {
public:
    // Called after each simulation step: clears this-frame edges. Events that arrive
    // between steps accumulate, so none is lost when a display frame runs no step.
    void EndFrame();

    void PointerDown(Vector2 screen);
    void PointerMove(Vector2 screen);
    void PointerUp();
    void KeyDown(Key k);

    bool pointerHeld() const { return held_; }
    bool pointerPressed() const { return pressed_; }
    bool pointerReleased() const { return released_; }
    Vector2 pointerScreen() const { return screen_; }
    bool GetKeyDown(Key k) const { return keyHolds_ == 0 && keysDown_.count(k) > 0; }
    // The receiver that acts on a press takes it, so nothing under it acts on the same
    // press: true once per press, and GetKeyDown no longer sees it this frame.
    bool TakeKeyDown(Key k) {
        if (!GetKeyDown(k)) return false;
        keysDown_.erase(k);
        return true;
    }
    // A full-screen layer the game draws over everything (a reward video) holds the keys
    // while it shows, as a phone's video player would: Back must not reach a dialog or a
    // scene under it. Each hold is let go once.
    void HoldKeys() { ++keyHolds_; }
    void LetGoOfKeys() {
        if (keyHolds_ > 0) --keyHolds_;
    }

private:
    int keyHolds_ = 0;
    bool held_ = false, pressed_ = false, released_ = false;
    // An up arriving in the same frame as its down lands on the next frame,
    // so a quick tap is still seen as held for one step.
    bool pendingUp_ = false;
    Vector2 screen_{};
    std::set<Key> keysDown_;
};

// Engine conventions, read from the running engine.
namespace Input {
bool GetPointer();      // held
bool GetPointerDown();  // pressed this frame
bool GetPointerUp();    // released this frame
Vector2 pointerScreen();
Vector3 pointerWorld();  // on the board plane z = 0
bool GetKeyDown(Key k);
bool TakeKeyDown(Key k);
}  // namespace Input

}  // namespace platform
