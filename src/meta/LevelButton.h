#pragma once
// One level on the map: its number, the stars won once it is passed, a locked look beyond
// the newest level and a marker on the newest one. Pressing it plays that level.
#include "platform/GameObject.h"
#include "platform/ProcessState.h"
#include "platform/Ref.h"
#include "platform/Registry.h"
#include <string>

#include "platform/UIButton.h"
#include "platform/UIImage.h"
#include "platform/UIText.h"

namespace meta {

class LevelButton : public platform::Component, public platform::Singleton<LevelButton> {
public:
    // The last button made; nothing reads it.
    using platform::Singleton<LevelButton>::instance;

    platform::Ref<platform::GameObject> stars;  // holds the three star images
    platform::Ref<platform::GameObject> star1;
    platform::Ref<platform::GameObject> star2;
    platform::Ref<platform::GameObject> star3;
    platform::TemplateRef starEffect;  // the newest level's marker
    int level = 0;
    platform::Ref<platform::UIText> levelText;
    // Canvas pixels the number may take across the bubble; a longer number is set smaller.
    // 0: no limit.
    float numberWidth = 0;
    // Shown while locked, beside the look's inactive pictures.
    platform::Ref<platform::GameObject> lockMark;
    platform::Ref<platform::UIButton> button;  // the one on this object when unset
    // The face tells a level's state at a glance: passed, the newest, a boss fight; a locked
    // level shows its look's inactive picture. Empty: the face keeps its own picture.
    platform::Ref<platform::UIImage> face;
    std::string playedFace, newestFace, bossFace;
    // Shown on a boss level, whatever its state.
    platform::Ref<platform::GameObject> bossBadge;
    // Set by the map before the button's first frame.
    bool isBoss = false;

    void OnClick();
    bool locked() const { return locked_; }
    // The stars on show, 0..3.
    int shownStars() const;
    platform::GameObject* marker() const { return marker_.get(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;

private:
    bool locked_ = false;
    platform::Ref<platform::GameObject> marker_;
};

}  // namespace meta
