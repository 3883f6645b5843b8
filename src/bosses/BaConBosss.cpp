/*
 * Runs a relay of three bosses. Each call of ChangeBoss counts soBoss down, blows up the boss
 * whose turn it was and, after a delay, activates the next; after the last one it tells the
 * MainController that the path is complete. Start and Update note where the bosses are, so that
 * BlowUp can still place its explosion when the object has gone.
 */
#include "bosses/BaConBosss.h"

#include <nlohmann/json.hpp>
#include <string>

#include "core/MonoUtils.h"
#include "level/MainController.h"
#include "meta/Timer.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace bosses {

using platform::Vector3;

namespace {
constexpr float kNextBossSeconds = 3;
constexpr float kBlastSeconds = 3;
constexpr float kLastPathSeconds = 2;

std::string Text(Vector3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}
}  // namespace

platform::Ref<platform::GameObject>& BaConBosss::Boss(int k) { return k == 0 ? boss1 : k == 1 ? boss2 : boss3; }

void BaConBosss::Start() {
    // Takes inactive bosses too, unlike Update, so those still waiting have a position from the
    // start.
    for (int k = 0; k < 3; ++k)
        if (auto* b = Boss(k).get()) lastSeen_[static_cast<size_t>(k)] = b->transform().position();
    x_ = lastSeen_[0];
    y_ = lastSeen_[1];
    z_ = lastSeen_[2];
    platform::Log::Info(Text(x_) + " , " + Text(y_) + " , " + Text(z_));
}

void BaConBosss::Update() {
    for (int k = 0; k < 3; ++k)
        if (auto* b = Boss(k).get(); b && b->activeInHierarchy())
            lastSeen_[static_cast<size_t>(k)] = b->transform().position();
}

void BaConBosss::OnDestroy() {
    ClearInstance();
}

void BaConBosss::BlowUp(int k) {
    auto& eng = engine();
    // Used only if the boss object no longer exists; a live one gives its own position.
    Vector3 at = lastSeen_[static_cast<size_t>(k)];
    if (auto* b = Boss(k).get()) {
        at = b->transform().position();
        eng.Destroy(b);
    }
    auto* mono = core::MonoUtils::instance;
    if (mono && !mono->bombExplosion.empty())
        if (auto* fx = eng.Instantiate(mono->bombExplosion, at)) eng.DestroyAfterPlay(fx, kBlastSeconds);
}

void BaConBosss::ChangeBoss() {
    const int n = soBoss;
    soBoss = n - 1;
    platform::Log::Info("relay boss down, " + std::to_string(soBoss) + " left");
    // soBoss 3 blows up index 0 and wakes 1; soBoss 2 blows up 1 and wakes 2. A count outside 1 to
    // 3 is only lowered and logged.
    if (n == 3 || n == 2) {
        const int dead = 3 - n;
        BlowUp(dead);
        meta::Timer::SchedulePlaying(*this, kNextBossSeconds, [this, next = dead + 1] {
            if (auto* b = Boss(next).get()) b->SetActive(true);
        });
    } else if (n == 1) {
        BlowUp(2);
        meta::Timer::SchedulePlaying(*this, kLastPathSeconds, [] {
            if (auto* driver = level::MainController::instance) driver->OnCompletePath(driver->numPaths);
        });
    }
}

void BaConBosss::DumpState(nlohmann::json& out) const { out["soBoss"] = soBoss; }

}  // namespace bosses
