/*
 * Runs one hint panel from Show to Done. Show either brings the content up at once or starts
 * ShowWhenDue, which waits for a marble kind, a number of shots, or both. Done ends either state
 * and saves the seen flag; a tap and the HideLater timer both lead to it. The waiting_ flag is how
 * Done tells a sleeping ShowWhenDue to give up.
 */
#include "level/Guide.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "chain/Sphere.h"
#include "chain/SphereController.h"
#include "core/GameState.h"
#include "level/GuideController.h"
#include "level/MainController.h"
#include "meta/CPlayerPrefs.h"
#include "meta/LevelController.h"
#include "meta/Sound.h"
#include "platform/UIText.h"

namespace level {

// Type::boss gives "is_guide_boss_done". Changing a name in the EnumNames table changes the key,
// and hints already seen would read as unseen. A value missing from the table uses its number
// instead.
std::string Guide::Key(Type type) {
    for (const auto& [name, value] : platform::EnumNames<Type>::values)
        if (value == type) return std::string("is_guide_") + name + "_done";
    return "is_guide_" + std::to_string(static_cast<int>(type)) + "_done";
}

void Guide::SetDone(Type type, bool isDone) { meta::CPlayerPrefs::SetBool(Key(type), isDone); }
bool Guide::IsDone(Type type) { return meta::CPlayerPrefs::GetBool(Key(type), false); }

void Guide::Start() {
    if (!tapButton)
        if (auto* c = content.get())
            if (auto* b = c->GetComponent<platform::UIButton>()) tapButton = b->Self<platform::UIButton>();
    // The handler keeps a handle, not a bare pointer, so a tap after the panel is gone does
    // nothing.
    if (auto* b = tapButton.get())
        b->onClick.push_back([self = Self<Guide>()] {
            if (auto* g = self.get()) g->OnTap();
        });
}

void Guide::Show() {
    if (auto* t = text.get()) {
        const int level = meta::LevelController::GetCurrentLevel();
        // Stops at the shorter list, so a level without a text of its own is skipped. If a level
        // is listed twice, the later text wins.
        for (size_t k = 0; k < levels.size() && k < texts.size(); ++k)
            if (levels[k] == level) t->text = texts[k];
    }
    if (teaches.empty() && afterShots <= 0) {
        if (auto* c = content.get()) c->SetActive(true);
        if (autoHideAfterTime != -1) StartCoroutine(HideLater());
        return;
    }
    // Set before the coroutine starts, since ShowWhenDue leaves without showing when it finds the
    // flag down.
    waiting_ = true;
    StartCoroutine(ShowWhenDue());
}

// A hint about something not yet in play waits for it, so it never comes and goes before
// the player has seen what it explains.
platform::Task Guide::ShowWhenDue() {
    // The two waits run in turn, but numShots is the driver's count, so shots fired during the
    // first wait count too. With afterShots 3 and three shots already fired, the panel is due as
    // soon as its kind appears.
    if (!teaches.empty()) co_await platform::WaitUntil([this] { return TaughtKindOnBoard(); });
    if (afterShots > 0)
        co_await platform::WaitUntil([this] {
            auto* driver = MainController::instance;
            return driver && driver->numShots >= afterShots;
        });
    // Dismissed while it waited (the player did what it teaches): it stays away.
    if (!waiting_) co_return;
    waiting_ = false;
    // A level over meanwhile teaches nothing more.
    if (auto* driver = MainController::instance; driver && driver->completed()) co_return;
    if (auto* c = content.get()) c->SetActive(true);
    if (autoHideAfterTime != -1) StartCoroutine(HideLater());
}

platform::Task Guide::HideLater() {
    co_await core::GameState::WaitPlaying(autoHideAfterTime);
    Done();
}

// Destroyed marbles still listed in a chain do not count as being on the board.
bool Guide::TaughtKindOnBoard() const {
    auto* driver = MainController::instance;
    if (!driver) return false;
    for (const auto& c : driver->sphereControllers)
        if (const auto* chain = c.get())
            for (const auto& r : chain->spheres)
                if (const chain::Sphere* s = r.get();
                    s && s->status != chain::Sphere::Status::Destroyed &&
                    std::find(teaches.begin(), teaches.end(), s->type) != teaches.end())
                    return true;
    return false;
}

void Guide::OnTap() {
    if (meta::Sound::instance) meta::Sound::instance->PlayButton(meta::Sound::Button::Default);
    if (auto* guides = GuideController::instance)
        guides->Done(type);
    else
        Done();
}

// The seen flag is saved even for a panel that was still waiting and never came up.
void Guide::Done() {
    waiting_ = false;
    if (auto* c = content.get()) c->SetActive(false);
    SetDone(type, true);
}

// Cuts the 9 characters of "is_guide_" and the 5 of "_done" off the key: "is_guide_boss_done" has
// 18, which leaves the 4 of "boss".
void Guide::DumpState(nlohmann::json& out) const {
    // Not "type": that key names the component in the dump.
    out["guideType"] = Key(type).substr(9, Key(type).size() - 9 - 5);
    auto* c = content.get();
    out["showing"] = c && c->activeSelf();
}

}  // namespace level
