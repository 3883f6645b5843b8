#include "bosses/HealthBoss.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "chain/Sphere.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/UIImage.h"
#include "platform/UIText.h"

namespace bosses {

// Enrolled so a reset puts these back to their start-up values.
template <class Manager, bool kLogs>
const bool LifeBar<Manager, kLogs>::staticsKept_ = platform::ProcessState::Keep(LifeBar::HealthBar, LifeBar::hearth);

// A bar with no UIImage on its own object leaves the static HealthBar as it was.
template <class Manager, bool kLogs>
void LifeBar<Manager, kLogs>::Start() {
    if (auto* image = GetComponent<platform::UIImage>()) HealthBar = image->template Self<platform::UIImage>();
    if (auto* m = Manager::instance) {
        hearth = static_cast<float>(m->lives);
        maxHearth = static_cast<float>(m->maxlife);
    }
}

template <class Manager, bool kLogs>
void LifeBar<Manager, kLogs>::Update() {
    auto* m = Manager::instance;
    // No boss of this class on the board (yet, or any more): the whole bar goes, its frame
    // too, so another class's bar in the same place shows through (the relay's two).
    if (auto* image = HealthBar.get()) image->SetEnabled(m != nullptr);
    if (auto* parent = gameObject().parent())
        if (auto* frame = parent->template GetComponent<platform::UIImage>()) frame->SetEnabled(m != nullptr);
    if (!m) return;
    hearth = static_cast<float>(m->lives);
    maxHearth = static_cast<float>(m->maxlife);
    // A boss with no life to measure against shows an empty bar; a boss past its last life
    // an empty one too, so the fill kept (and dumped) is the one drawn.
    if (auto* image = HealthBar.get())
        image->fillAmount = m->maxlife > 0 ? std::clamp(hearth / static_cast<float>(m->maxlife), 0.0f, 1.0f) : 0;
    // Said when the life shown changes, not every frame.
    if constexpr (kLogs) {
        if (!hasLogged_ || logged_ != hearth) {
            platform::Log::Info("lifeee " + std::to_string(static_cast<int>(hearth)));
            logged_ = hearth;
            hasLogged_ = true;
        }
    }
}

template <class Manager, bool kLogs>
void LifeBar<Manager, kLogs>::DumpState(nlohmann::json& out) const {
    out["hearth"] = hearth;
    out["maxHearth"] = maxHearth;
    if (auto* image = HealthBar.get()) out["fill"] = image->fillAmount;
}

// The member bodies live in this .cpp, so each Manager and kLogs pair that a bar class derives
// from must be instantiated here, or the program does not link.
template class LifeBar<BossManager, true>;
template class LifeBar<BossManager2, false>;
template class LifeBar<BossManager3, true>;
template class LifeBar<BossManagerDacBiet, true>;
template class LifeBar<BaBossManager1, false>;
template class LifeBar<BaBossManager2, false>;

void HealthBossManager::LifeUpdate(int currentlife) {
    auto* image = liveImageDisplay.get();
    // An index outside the list, such as a negative life, leaves the picture as it is.
    auto show = [&](int index) {
        if (image && index >= 0 && index < static_cast<int>(lives.size())) image->sprite = lives[static_cast<size_t>(index)];
    };
    if (currentlife >= 11) show(5);
    // Integer halving lets two life counts share a picture: 6 and 7 give index 3, 8 and 9 give
    // index 4.
    if (currentlife >= 6 && currentlife <= 9)
        show(currentlife / 2);
    else if (currentlife <= 4)
        show(currentlife);
    platform::Log::Info("Life=" + std::to_string(currentlife));
}

void HealthBossManager::DumpState(nlohmann::json& out) const {
    if (auto* image = liveImageDisplay.get()) out["sprite"] = image->sprite;
}

void HienThiSo::Update() {
    if (auto* t = text.get()) t->text = std::to_string(chain::Sphere::target);
}

void RegisterBarTypes(platform::ComponentRegistry& registry) {
    registry.Register<HealthBoss>("HealthBoss");
    registry.Register<HealthBoss2>("HealthBoss2");
    registry.Register<HearthBoss3>("HearthBoss3");
    registry.Register<HearthBossDacBiet>("HearthBossDacBiet");
    registry.Register<BaHealthBoss1>("BaHealthBoss1");
    registry.Register<BaHealthBoss2>("BaHealthBoss2");
    registry.Register<HealthBossManager>("HealthBossManager")
        .Field("lives", &HealthBossManager::lives)
        .Field("liveImageDisplay", &HealthBossManager::liveImageDisplay);
    registry.Register<HienThiSo>("HienThiSo").Field("text", &HienThiSo::text);
}

}  // namespace bosses
