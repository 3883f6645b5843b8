/*
 * Turns a button's place among its siblings into a level number, then compares that number with
 * the unlock level to choose its look. Start does this once and hooks up the press; OnClick stores
 * the chosen level and asks for the play scene. Later changes to the stored progress do not reach
 * a button that has already started.
 */
#include "meta/LevelButton.h"

#include <string>

#include <nlohmann/json.hpp>

#include "meta/CButton.h"
#include "meta/CUtils.h"
#include "meta/LevelController.h"
#include "meta/RubyIncrease.h"
#include "meta/Sound.h"
#include "platform/Engine.h"

namespace meta {

namespace {
// The button's place among its parent's live children, from 0.
int SiblingIndex(const platform::GameObject& o) {
    // Destroyed siblings are passed over, so one still in the list does not shift the numbers of
    // those after it.
    const platform::GameObject* parent = o.parent();
    if (!parent) return 0;
    int i = 0;
    for (const auto& ch : parent->children()) {
        if (ch.get() == &o) return i;
        if (!ch->destroyed()) ++i;
    }
    return 0;
}

void SetActive(const platform::Ref<platform::GameObject>& o, bool active) {
    if (auto* g = o.get()) g->SetActive(active);
}
}  // namespace

void LevelButton::Awake() {
    SetInstance();
    if (!button)
        if (auto* b = GetComponent<platform::UIButton>()) button = b->Self<platform::UIButton>();
}

void LevelButton::OnDestroy() {
    ClearInstance();
}

void LevelButton::Start() {
    level = SiblingIndex(gameObject()) + 1;
    if (auto* t = levelText.get()) {
        t->text = std::to_string(level);
        // Three digits would spill past the bubble at the size two fit in.
        if (float w = t->preferredWidth(); numberWidth > 0 && w > numberWidth) t->fontSize *= numberWidth / w;
    }
    // With 5 unlocked, levels 1 to 4 are passed, 5 is the newest and 6 onwards are locked.
    int u = LevelController::GetUnlockLevel();

    locked_ = level > u;
    if (locked_)
        if (auto* look = GetComponent<CButton>()) {
            // The look switches off the button it sits beside unless told of another.
            if (!look->button) look->button = button;
            look->SetActiveSprite(false);
        }
    SetActive(lockMark, locked_);
    SetActive(bossBadge, isBoss);
    if (auto* f = face.get(); f && !locked_) {
        const std::string& look = isBoss ? bossFace : level < u ? playedFace : newestFace;
        if (!look.empty()) f->sprite = look;
    }

    if (level < u) {
        SetActive(stars, true);
        // A passed level with no stored count shows one star, while a stored count outside 1 to 3
        // shows none.
        int n = LevelController::GetNumStar(level, 1);
        int shown = (n >= 1 && n <= 3) ? n : 0;
        SetActive(star1, shown >= 1);
        SetActive(star2, shown >= 2);
        SetActive(star3, shown >= 3);
    } else {
        SetActive(stars, false);
    }

    if (level == u && !starEffect.empty()) {
        platform::Vector3 at = transform().position() + platform::Vector3{0, 0, -1};
        if (auto* m = engine().Instantiate(starEffect, at, &gameObject())) marker_ = m->Self();
    }
    // The ruby chest only waits in the newest level, and that is decided when it is chosen.
    if (level == u) RubyIncrease::flag = false;

    if (auto* b = button.get())
        b->onClick.push_back([self = Self<LevelButton>()] {
            // The reference is looked up at each press, so a press does nothing once the component
            // is gone or inactive.
            if (auto* me = self.get(); me && me->isActiveAndEnabled()) me->OnClick();
        });
}

void LevelButton::OnClick() {
    if (Sound::instance) Sound::instance->PlayButton(Sound::Button::Default);
    LevelController::SetCurrentLevel(level);
    CUtils::LoadScene(2, true);
    // Reads the level back through LevelController, so it must follow SetCurrentLevel; during a
    // play test the play-test level is compared instead.
    RubyIncrease::flag = LevelController::GetCurrentLevel() >= LevelController::GetUnlockLevel();
}

int LevelButton::shownStars() const {
    const platform::GameObject* holder = stars.get();
    // For a level not yet passed only the holder is switched off, so the stars' own flags mean
    // nothing until the holder is checked.
    if (!holder || !holder->activeSelf()) return 0;
    int n = 0;
    for (const auto* s : {&star1, &star2, &star3})
        if (const auto* g = s->get(); g && g->activeSelf()) ++n;
    return n;
}

void LevelButton::DumpState(nlohmann::json& out) const {
    out["level"] = level;
    out["stars"] = shownStars();
    out["locked"] = locked_;
    // Reports whether a marker exists, so the newest level gives false when starEffect is empty.
    out["newest"] = static_cast<bool>(marker_);
    out["boss"] = isBoss;
    if (const auto* f = face.get()) out["face"] = f->sprite;
}

}  // namespace meta
