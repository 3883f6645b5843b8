// The streak, the compliments and the bonus fliers of the level driver.
#include <algorithm>
#include <array>
#include <functional>
#include <string>

#include "chain/Sphere.h"
#include "core/GameState.h"
#include "core/MonoUtils.h"
#include "core/Scores.h"
#include "level/BonusText.h"
#include "level/Compliment.h"
#include "level/LauncherRequests.h"
#include "level/MainController.h"
#include "level/ScoreNumber.h"
#include "level/SpawnAndMoveObjects.h"
#include "level/UltiMate.h"
#include "meta/CUtils.h"
#include "meta/Sound.h"
#include "meta/Timer.h"
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/Render.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Tween.h"

namespace level {

namespace {
using platform::Vector3;

constexpr float kSoundVolume = 0.5f;
constexpr int kUltimateCharge = core::Scores::STREAK_CHARGE;
// Bonus fliers: the payment lands when the flight would, at this pace.
constexpr float kFlightPace = 7;
constexpr float kCurve = 0.5f;
constexpr Vector3 kScoreTargetNudge{0.3f, 0, 0};
constexpr Vector3 kUltimaOffset{0.2f, 0, 0};
constexpr Vector3 kInFront{0, 0, 1};
constexpr float kFadeDelay = 0.7f;
constexpr float kFadeTime = 0.3f;
// The charge's "+100" starts where the score's "+1000" does; just under it, both read.
constexpr Vector3 kChargeTextOffset{0, -0.5f, 0};
// An explosion's own points read just above a bonus that starts at the same marble.
constexpr Vector3 kScoreTextOffset{0, 0.5f, 0};
// The free item of a fourth explosion.
constexpr float kItemArea = 2.5f;
constexpr float kCannonBand = 1;
constexpr float kCannonPush = 2;
// The plane dropped items float in, just before the marbles: shots pass through it, so
// they can hit the item (one unit out, a shot would fly behind it).
constexpr float kItemZ = -0.3f;
constexpr size_t kFreeItemKinds = 5;
constexpr float kFreeItemLife = 8;

struct StreakRow {
    Compliment::Type banner;
    meta::Sound::Others sound;
    int bonus;
};
// Row s - 2 for a streak of s; the last row holds for every longer streak.
constexpr std::array<StreakRow, 5> kStreak = {{
    {Compliment::Type::GoodJob, meta::Sound::Others::c1, core::Scores::STREAK[0]},
    {Compliment::Type::Welldone, meta::Sound::Others::c2, core::Scores::STREAK[1]},
    {Compliment::Type::Great, meta::Sound::Others::c3, core::Scores::STREAK[2]},
    {Compliment::Type::Excellent, meta::Sound::Others::c4, core::Scores::STREAK[3]},
    {Compliment::Type::Awesome, meta::Sound::Others::c5, core::Scores::STREAK[4]},
}};

void PlaySound(meta::Sound::Others type) {
    meta::Sound::PlayOther(type, kSoundVolume);
}

// Where the launcher stands: the level's place for it, else wherever the scene put it.
Vector3 CannonPosition(const MainController& driver) {
    if (driver.attacks.cannonPosition) return *driver.attacks.cannonPosition;
    if (auto* cannon = driver.engine().FindWithTag("Cannon")) return cannon->transform().position();
    return {};
}

// A coordinate inside the launcher's band moves two further out, so a free item never
// lands on the launcher.
float AwayFromCannon(float v, float cannon) {
    if (cannon - kCannonBand <= v && v < cannon + kCannonBand) v += v >= 0 ? kCannonPush : -kCannonPush;
    return v;
}

void GiveFreeItem(MainController& driver) {
    auto* mono = core::MonoUtils::instance;
    if (!mono || mono->items.empty()) {
        platform::Log::Info("streak 4: no item templates, no free item");
        return;
    }
    Vector3 cannon = CannonPosition(driver);
    float x = AwayFromCannon(platform::Random::Range(-kItemArea, kItemArea), cannon.x);
    float y = AwayFromCannon(platform::Random::Range(-kItemArea, kItemArea), cannon.y);
    size_t kinds = std::min(kFreeItemKinds, mono->items.size());
    const auto& tmpl = mono->items[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(kinds)))];
    platform::GameObject* item = driver.engine().Instantiate(tmpl, {x, y, kItemZ});
    if (!item) return;
    PlaySound(meta::Sound::Others::booter);
    driver.engine().DestroyAfterPlay(item, kFreeItemLife);
}

// A "+points" text that fades out where it appears.
// The bonus text's look (templates/scoring.json, animations/scoring.json): its em size, how
// far it rises and how much it grows; the HUD's top row it must stay under; a margin.
constexpr float kTextEm = 0.5f, kTextRise = 0.9f, kTextGrowth = 1.15f, kHudRow = 0.7f, kTextMargin = 0.1f;

void ShowText(platform::Engine& engine, Vector3 at, const std::string& words) {
    auto* mono = core::MonoUtils::instance;
    if (!mono || mono->bonusText.empty()) return;
    // Kept on screen, below the HUD's top row, however high or far out the explosion was:
    // the text grows a little and rises before it fades.
    {
        platform::RenderSystem& render = engine.render();
        const platform::Vector2 screen = engine.backend().ScreenSize();
        const float ppu = render.PixelsPerUnit();
        if (ppu > 0 && screen.y > 0) {
            const float halfH = render.orthographicSize, halfW = halfH * screen.x / screen.y;
            const float halfText = kTextGrowth * 0.5f *
                                   render.MeasureText(words, kTextEm * ppu).x / ppu;
            const float top = render.cameraPosition.y + halfH - kHudRow - kTextRise - kTextEm * kTextGrowth;
            const float side = std::max(0.0f, halfW - halfText - kTextMargin);
            at.x = std::clamp(at.x, render.cameraPosition.x - side, render.cameraPosition.x + side);
            at.y = std::min(at.y, top);
        }
    }
    platform::GameObject* shown = engine.Instantiate(mono->bonusText, at);
    if (!shown) return;
    platform::Ref<BonusText> label;
    if (auto* b = shown->GetComponent<BonusText>()) {
        b->text = words;
        label = b->Self<BonusText>();
    }
    platform::Tween::ValueTo(*shown, 1, 0, {.time = kFadeTime, .delay = kFadeDelay, .playTime = true, .onUpdate = [label](float v) {
                                                if (auto* b = label.get()) b->OnUpdate(v);
                                            }});
}

// The flight shared by the score bonus and the ultimate charge: fliers along a curve,
// the payment when they would land, and the "+bonus" text fading where they started.
void FlyBonus(MainController& driver, Vector3 begin, const platform::GameObject* targetObject, Vector3 targetOffset,
              Vector3 textOffset, int bonus, std::function<void()> pay) {
    ShowText(driver.engine(), begin + textOffset, "+" + std::to_string(bonus));

    if (!targetObject) {
        // Nowhere to fly to: the bonus is still earned, so pay it on the next frame.
        meta::Timer::Schedule(driver, 0, std::move(pay));
        return;
    }
    Vector3 target = targetObject->transform().position() + targetOffset;
    Vector3 middle = meta::CUtils::GetInwardMiddlePoint(begin, target, kCurve);
    if (auto* flyer = driver.GetComponent<SpawnAndMoveObjects>()) {
        flyer->SetWaypoints({begin, middle - kInFront, target - kScoreTargetNudge});
        flyer->StartCoroutine(flyer->DoTask());
    }
    meta::Timer::SchedulePlaying(driver, Vector3::Distance(begin, target) / kFlightPace, std::move(pay));
}
}  // namespace

void MainController::GiveCompliment(const std::vector<chain::Sphere*>& explodedBalls) {
    // Stamped in play, as the shots are: a dialog between a shot and its match changes nothing.
    float now = core::GameState::PlayNow();
    lastSuccessShootTime = now;
    ++numContinuousExplode;
    conut = now;
    if (numContinuousExplode < 2) {
        PlaySound(meta::Sound::Others::Match);
        return;
    }
    const StreakRow& row = kStreak[std::min<size_t>(static_cast<size_t>(numContinuousExplode - 2), kStreak.size() - 1)];
    if (auto* banner = compliment.get()) banner->DoTask(row.banner);
    PlaySound(row.sound);
    if (numContinuousExplode == 3) {
        if (auto* shooter = LauncherRequests::instance) shooter->CreateFire();
    } else if (numContinuousExplode == 4) {
        GiveFreeItem(*this);
    }
    // With no marble to start from (never the case after a real explosion) the fliers
    // leave from the board's middle rather than from nowhere.
    Vector3 from{};
    if (!explodedBalls.empty())
        if (const chain::Sphere* middle = explodedBalls[explodedBalls.size() / 2]) from = middle->transform().position();
    GiveCompliment(from, row.bonus);
    GivePluse(from, kUltimateCharge);
}

void MainController::ShowScoreText(Vector3 at, int points) {
    ShowText(engine(), at + kScoreTextOffset, "+" + std::to_string(points));
}

void MainController::GiveCompliment(Vector3 beginPosition, int bonusScore) {
    auto* mono = core::MonoUtils::instance;
    ++pendingBonus;
    // The timer belongs to this driver, so the payment never outlives it.
    FlyBonus(*this, beginPosition, mono ? mono->scoreMoveTarget.get() : nullptr, {}, {}, bonusScore, [this, bonusScore] {
        --pendingBonus;
        if (ScoreNumber::instance) ScoreNumber::instance->AddScore(bonusScore);
    });
}

void MainController::GivePluse(Vector3 beginPosition, int bonusScore) {
    auto* mono = core::MonoUtils::instance;
    FlyBonus(*this, beginPosition, mono ? mono->ultima.get() : nullptr, kUltimaOffset, kChargeTextOffset, bonusScore, [bonusScore] {
        if (UltiMate::instance) UltiMate::instance->value += static_cast<float>(bonusScore);
    });
}

}  // namespace level
