/*
 * Runs a scene change as a fade: GotoScene fades out, loads the scene once DURATION has passed,
 * and the engine's scene-loaded callback fades back in. The animator draws the fade, while the
 * timers decide when the veil lifts and the callbacks run. From GotoScene until the load,
 * changing_ turns further requests away.
 */
#include "meta/ScreenFader.h"

#include <nlohmann/json.hpp>

#include "meta/CUtils.h"
#include "meta/Timer.h"
#include "platform/Engine.h"

namespace meta {

void ScreenFader::Awake() {
    SetInstance();
    if (!animator)
        if (auto* a = GetComponent<platform::Animator>()) animator = a->Self<platform::Animator>();
    if (!overlay)
        if (auto* i = GetComponent<platform::UIImage>()) overlay = i->Self<platform::UIImage>();
    SetVeil(false);
    // The callback holds a Ref, not this: a scene loaded after the fader is gone finds null and
    // does nothing.
    platform::Ref<ScreenFader> self = Self<ScreenFader>();
    engine().OnSceneLoaded([self](int) {
        if (auto* f = self.get()) f->OnSceneLoaded();
    });
}

void ScreenFader::OnDestroy() {
    // Destroyed mid-fade, the fader has no timer left to lift the veil, so it gives the keys back
    // here.
    if (holdingKeys_) engine().input().LetGoOfKeys();
    holdingKeys_ = false;
    ClearInstance();
}

void ScreenFader::SetVeil(bool on) {
    if (auto* i = overlay.get()) i->SetEnabled(on);
    // Back under the veil would reach a scene the player no longer sees, or ask again for
    // the change already under way.
    if (on != holdingKeys_) {
        if (on)
            engine().input().HoldKeys();
        else
            engine().input().LetGoOfKeys();
        holdingKeys_ = on;
    }
}

void ScreenFader::FadeOut(std::function<void()> onComplete) {
    // A trigger the animator cannot take now would wait and fire after the next fade-in.
    if (auto* a = animator.get(); a && !a->IsInState("ScreenFader_Out")) a->SetTrigger("fade_out");
    SetVeil(true);
    Timer::Schedule(*this, DURATION, [onComplete = std::move(onComplete)] {
        if (onComplete) onComplete();
    });
}

void ScreenFader::FadeIn(std::function<void()> onComplete) {
    if (auto* a = animator.get(); a && !a->IsInState("ScreenFader_In")) a->SetTrigger("fade_in");
    Timer::Schedule(*this, DURATION, [this, onComplete = std::move(onComplete)] {
        // Lifted before the callback, so a FadeOut started from onComplete keeps the veil it puts
        // up.
        SetVeil(false);
        if (onComplete) onComplete();
    });
}

void ScreenFader::GotoScene(int sceneIndex) {
    if (changing_) {
        engine().log().Write(platform::LogLevel::Info, "scene change under way; scene " + std::to_string(sceneIndex) + " not loaded");
        return;
    }
    changing_ = true;
    FadeOut([sceneIndex] { CUtils::DoLoadScene(sceneIndex); });
}

void ScreenFader::OnSceneLoaded() {
    changing_ = false;
    // A scene reached without a fade-out leaves the animator in another state, and no fade-in is
    // played.
    if (auto* a = animator.get(); a && a->IsInState("ScreenFader_Out")) FadeIn(nullptr);
}

void ScreenFader::DumpState(nlohmann::json& out) const {
    const auto* i = overlay.get();
    out["overlay"] = i && i->enabled();
    if (const auto* a = animator.get()) out["state"] = a->currentState();
}

}  // namespace meta
