#pragma once
// The fade between scenes. While the overlay is on it swallows every tap and holds the
// keys, so nothing is pressed twice on the way out; a scene change under way takes no
// second until its scene has loaded.
#include <functional>

#include "platform/Animation.h"
#include "platform/GameObject.h"
#include "platform/ProcessState.h"
#include "platform/Ref.h"
#include "platform/UIImage.h"

namespace meta {

class ScreenFader : public platform::Component, public platform::Singleton<ScreenFader> {
public:
    static constexpr float DURATION = 0.37f;  // seconds of each fade
    using platform::Singleton<ScreenFader>::instance;

    platform::Ref<platform::Animator> animator;  // its own when unset
    platform::Ref<platform::UIImage> overlay;    // its own when unset

    void FadeOut(std::function<void()> onComplete);
    void FadeIn(std::function<void()> onComplete);
    void GotoScene(int sceneIndex);
    // From a GotoScene until its scene has loaded.
    bool ChangingScene() const { return changing_; }

    void Awake() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;

private:
    void OnSceneLoaded();
    void SetVeil(bool on);

    bool changing_ = false;
    bool holdingKeys_ = false;
};

}  // namespace meta
