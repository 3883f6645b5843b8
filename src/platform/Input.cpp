/*
 * Translates between key names and codes, and turns pointer and key events into state that a
 * simulation step can poll. Events set flags that stay up until EndFrame clears them, so EndFrame
 * must run after the step has read them. The free functions at the end forward to the running
 * engine's InputState.
 */
#include "platform/Input.h"

#include <array>
#include <utility>

#include "platform/Engine.h"
#include "platform/Render.h"

namespace platform {

namespace {
// The size must match the rows: a spare slot would hold a null name, which KeyFromName cannot
// compare. Unknown has no row, so both lookups fall through to it.
constexpr std::array<std::pair<const char*, Key>, 12> kKeys{{{"escape", Key::Escape},
                                                             {"return", Key::Return},
                                                             {"space", Key::Space},
                                                             {"backspace", Key::Backspace},
                                                             {"left", Key::Left},
                                                             {"right", Key::Right},
                                                             {"up", Key::Up},
                                                             {"down", Key::Down},
                                                             {"p", Key::P},
                                                             {"r", Key::R},
                                                             {"m", Key::M},
                                                             {"f1", Key::F1}}};
}  // namespace

Key KeyFromName(std::string_view name) {
    for (const auto& [n, k] : kKeys)
        if (name == n) return k;
    return Key::Unknown;
}

const char* KeyName(Key k) {
    for (const auto& [n, key] : kKeys)
        if (key == k) return n;
    return "unknown";
}

void InputState::EndFrame() {
    pressed_ = false;
    released_ = false;
    keysDown_.clear();
    // Must follow the clearing above, or the delayed release would be wiped before a step saw it.
    // A tap within one frame reads held and pressed in step 1, released in step 2.
    if (pendingUp_) {
        pendingUp_ = false;
        held_ = false;
        released_ = true;
    }
}

void InputState::PointerDown(Vector2 screen) {
    screen_ = screen;
    // A repeated down while held only moves the pointer. After a delayed up it cancels that up, so
    // down, up, down in one frame counts as one continuing press.
    if (held_ && !pendingUp_) return;
    pendingUp_ = false;
    held_ = true;
    pressed_ = true;
}

void InputState::PointerMove(Vector2 screen) { screen_ = screen; }

void InputState::PointerUp() {
    if (!held_) return;
    // Still set means no EndFrame has run since the down.
    if (pressed_) {
        pendingUp_ = true;
        return;
    }
    held_ = false;
    released_ = true;
}

void InputState::KeyDown(Key k) { keysDown_.insert(k); }

namespace Input {
bool GetPointer() { return Engine::Get().input().pointerHeld(); }
bool GetPointerDown() { return Engine::Get().input().pointerPressed(); }
bool GetPointerUp() { return Engine::Get().input().pointerReleased(); }
Vector2 pointerScreen() { return Engine::Get().input().pointerScreen(); }
Vector3 pointerWorld() {
    Engine& e = Engine::Get();
    return e.render().ScreenToWorld(e.input().pointerScreen());
}
bool GetKeyDown(Key k) { return Engine::Get().input().GetKeyDown(k); }
bool TakeKeyDown(Key k) { return Engine::Get().input().TakeKeyDown(k); }
}  // namespace Input

}  // namespace platform
