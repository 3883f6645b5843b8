#include "level/MainController.h"

#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

#include "chain/PathTrack.h"
#include "chain/Sphere.h"
#include "chain/SphereController.h"
#include "core/GameState.h"
#include "core/LevelLoader.h"
#include "core/MonoUtils.h"
#include "level/CCamera.h"
#include "level/CProgress.h"
#include "level/Compliment.h"
#include "level/FooterBooster.h"
#include "level/Guide.h"
#include "level/GuideController.h"
#include "level/Items.h"
#include "level/LevelFairness.h"
#include "level/RewardedButton.h"
#include "level/VideoBack.h"
#include "meta/CUtils.h"
#include "meta/CompleteDialog.h"
#include "meta/DialogController.h"
#include "meta/LevelController.h"
#include "meta/Music.h"
#include "meta/PlayTest.h"
#include "meta/Sound.h"
#include "meta/Timer.h"
#include "meta/Utils.h"
#include "platform/Backend.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/Random.h"
#include "platform/Registry.h"
#include "platform/Render.h"
#include "services/CAnalytics.h"

namespace level {

// Enrolled so a reset puts these back to their start-up values.
const bool kStaticsKept = platform::ProcessState::Keep(MainController::overnomore);

namespace {
constexpr int kOfferAtFalls = 5;
constexpr int kLostAtFalls = 8;
constexpr float kOfferSettleSeconds = 2;
constexpr float kMusicDelaySeconds = 1;
constexpr float kResultVolume = 0.5f;
constexpr int kMapScene = 1;

struct HintRow {
    std::vector<int> levels;
    Guide::Type type;
    bool storesTip;
};
const std::vector<HintRow>& HintTable() {
    static const std::vector<HintRow> rows = {
        // Level 1 teaches firing at once and swapping once the player has fired a few.
        {{1}, Guide::Type::TipShoot, true},
        {{1}, Guide::Type::SwitchBalls, true},
        {{2, 4}, Guide::Type::TipSkipBall, true},
        {{3, 5, 7}, Guide::Type::TipSwitchBalls, true},
        {{6}, Guide::Type::ngaunhien, true},
        {{10, 20, 30}, Guide::Type::bossxanh, true},
        {{12}, Guide::Type::lua, true},
        {{14, 26, 37, 104, 364, 369}, Guide::Type::bomtime, true},
        {{25, 35, 770}, Guide::Type::bang, true},
        {{33, 56, 76}, Guide::Type::khicau, true},
        {{110, 120, 130}, Guide::Type::boss, true},
        {{202, 213}, Guide::Type::ballmilk, true},
        {{60, 70, 80, 100, 795}, Guide::Type::bossbang, false},
    };
    return rows;
}
}  // namespace

MainController::Hint MainController::HintFor(int level) {
    auto all = HintsFor(level);
    return all.empty() ? Hint{} : all.front();
}

std::vector<MainController::Hint> MainController::HintsFor(int level) {
    std::vector<Hint> out;
    for (const auto& row : HintTable())
        for (int l : row.levels)
            if (l == level) out.push_back({static_cast<int>(row.type), row.storesTip});
    return out;
}

void MainController::Awake() {
    BaseController::Awake();
    Singleton<MainController>::SetInstance();
    Singleton<chain::LevelDriver>::SetInstance();
    platform::Ref<MainController> self = Self<MainController>();
    backHook_ = engine().AddBeforeUpdate([self] {
        if (auto* c = self.get(); c && c->started() && c->isActiveAndEnabled()) c->HandleBack();
    });
}

void MainController::OnDestroy() {
    engine().RemoveBeforeUpdate(backHook_);
    Singleton<MainController>::ClearInstance();
    Singleton<chain::LevelDriver>::ClearInstance();
    if (auto* e = platform::Engine::TryGet()) e->backend().SetKeepAwake(false);
}

std::vector<chain::SphereController*> MainController::Controllers() {
    std::vector<chain::SphereController*> out;
    for (auto& r : sphereControllers)
        if (auto* c = r.get()) out.push_back(c);
    return out;
}

void MainController::Start() {
    platform::Application::SetKeepAwake(true);
    BaseController::Start();
    if (!StartLevel()) return;
    core::GameState::pauseGame = false;
}

void MainController::HandleBack() {
    // Back with a dialog in front is that dialog's (the offer pauses over itself); what is
    // left is Back on the board.
    auto* dialogs = meta::DialogController::instance;
    if (status != Status::Playing || !dialogs || dialogs->IsDialogShowing() ||
        !platform::Input::TakeKeyDown(platform::Key::Escape))
        return;
    // Back on a play-test's board is back to the editor.
    if (meta::PlayTest::Active()) {
        meta::CUtils::LoadScene(meta::PlayTest::returnScene, true);
        return;
    }
    dialogs->ShowDialog(meta::DialogType::Pause, meta::DialogShow::REPLACE_CURRENT);
}

bool MainController::StartLevel() {
    auto& eng = engine();
    level = meta::LevelController::GetCurrentLevel();
    // A new level has no second chance pending, whatever a run cut short left stored.
    RewardedButton::SetVideoClick(0);
    try {
        attacks = level::LoadLevel(eng.content(), level);
    } catch (const platform::ContentError& e) {
        // A missing or broken level must not take the game down: say so and go back.
        platform::Log::Error("cannot start level " + std::to_string(level) + ": " + e.what());
        status = Status::Completed;
        if (auto* dialogs = meta::DialogController::instance)
            dialogs->ShowOkDialog("Level missing", "Level " + std::to_string(level) + " cannot be played.",
                                  [] { meta::CUtils::LoadScene(kMapScene, true); }, meta::DialogShow::REPLACE_CURRENT);
        return false;
    }
    numPaths = attacks.numPaths;
    services::CAnalytics::LogEvent(level);

    // Published for the colour draws that have no chain at hand; each chain gets its own copy.
    chain::SphereController::attacks = attacks;
    platform::GameObject* holder = sphereControllersObject.get();
    if (!holder) holder = &gameObject();
    for (int i = 0; i < numPaths; ++i) {
        auto& ctrl = eng.CreateObject("SphereController" + std::to_string(i), holder)
                         .AddComponent<chain::SphereController>(attacks, i);
        sphereControllers.push_back(ctrl.Self<chain::SphereController>());
        // Each path is drawn as a track ending in its hole.
        eng.CreateObject("Track" + std::to_string(i), holder).AddComponent<chain::PathTrack>().pathIndex = i;
    }
    if (auto* bar = progress.get()) {
        bar->maxProgress = static_cast<float>(attacks.score);
        if (!attacks.stars.empty()) {
            std::vector<float> percents;
            for (int s : attacks.stars) percents.push_back(static_cast<float>(s) / static_cast<float>(attacks.score));
            bar->SetTargets(std::move(percents));
        }
    }
    core::GameState::Init();

    meta::Timer::Schedule(*this, kMusicDelaySeconds, [] {
        if (!meta::Music::instance) return;
        static constexpr std::array<meta::Music::Type, 3> kMains = {meta::Music::Type::Main1, meta::Music::Type::Main2,
                                                                    meta::Music::Type::Main3};
        meta::Music::instance->Play(kMains[static_cast<size_t>(platform::Random::Range(0, 3))]);
    });

    for (const Hint& hint : HintsFor(level)) {
        if (GuideController::instance) GuideController::instance->Show(static_cast<Guide::Type>(hint.guideType));
        if (hint.storesTip) Velmora::Utils::ShowTip(level);
    }
    if (!meta::PlayTest::Active()) Velmora::Utils::IncreaseNumAttempts(level);
    platform::Log::Info("level " + std::to_string(level) + " starts");
    return true;
}

void MainController::OnCompletePath(int pathIndex) {
    ++numCompletePaths;
    platform::Log::Info("path " + std::to_string(pathIndex) + " complete (" + std::to_string(numCompletePaths) + ")");
    // A level already decided stays decided: the first ending sets isWin.
    if (numCompletePaths != numPaths || status == Status::Completed) return;
    isWin = true;
    if (completeTime <= core::GameState::PlayNow() && pendingBonus == 0)
        OnComplete();
    else
        StartCoroutine(ShowResultWhenPaid());
}

// The result counts every point the level pays: it waits for the final bonus's time and
// for every bonus still in flight, whichever lands last.
platform::Task MainController::ShowResultWhenPaid() {
    co_await platform::WaitUntil([this] { return completeTime <= core::GameState::PlayNow() && pendingBonus == 0; });
    OnComplete();
}

void MainController::SetCompleteTime(float t) { completeTime = std::max(completeTime, t); }

void MainController::IncreaseFallingHole() {
    ++numBallFallHoles;
    platform::Log::Info("ball fell into the hole (" + std::to_string(numBallFallHoles) + ")");
    meta::Sound::PlayOther(meta::Sound::Others::Fall);
    if (numBallFallHoles == kOfferAtFalls && !isWin) {
        isWin = false;
        OnPreComplete();
        meta::Timer::Schedule(*this, kOfferSettleSeconds, [] { overnomore = 1; });
    } else if (overnomore == 1 && numBallFallHoles >= kLostAtFalls && !isWin) {
        // At or past the eighth: marbles pushed in fast can pass the eighth before the
        // offer has settled, and a level that could no longer be lost would be won by
        // letting the whole chain run into the hole.
        // A level already decided (a boss beaten meanwhile) keeps its result, and a level
        // already won (its last boss dead, its result still to show) is lost no more.
        const bool decided = status == Status::Completed;
        if (!decided) endCause = EndCause::Hole;
        OnComplete();
        if (!decided) isWin = false;
        overnomore = 0;
    }
}

void MainController::OnPreComplete() {
    if (status == Status::Completed) return;
    status = Status::Playing;
    platform::Log::Info("continue offer");
    if (auto* dialogs = meta::DialogController::instance)
        dialogs->ShowDialog(meta::DialogType::PromoteQuit, meta::DialogShow::REPLACE_CURRENT);
}

void MainController::OnComplete() {
    if (status == Status::Completed) return;
    status = Status::Completed;
    RewardedButton::SetVideoClick(0);  // the second chance ends with the level
    endTime = platform::Time::time();
    auto* bar = progress.get();
    meta::CompleteDialog::Result result;
    numStars = bar ? bar->GetReachedTarget() : 0;
    result.numStars = numStars;
    result.score = bar ? static_cast<int>(bar->Current()) : 0;
    result.isWin = isWin;
    result.targets = attacks.stars;
    if (result.targets.empty() && bar)
        for (float share : bar->targetsPercent)
            result.targets.push_back(static_cast<int>(std::lround(share * static_cast<float>(attacks.score))));
    // The win is stored before the dialog shows it, so a game killed now keeps it.
    // A play-test's draft is not the level the player's progress is about, and has no next.
    if (isWin) {
        if (!meta::PlayTest::Active()) {
            result.newBest = meta::LevelController::RecordWin(level, numStars, result.score);
            result.hasNext = engine().content().Exists(core::LevelFile(level + 1));
        }
    } else {
        result.reason = LossReason(endCause);
        result.suggestion = BoosterSuggestion(endCause);
    }
    result.bestScore = meta::LevelController::GetBestScore(level);
    // The result replaces whatever dialog held the level (the pause, the continue offer),
    // which holds it no more once it has closed.
    meta::CompleteDialog::ShowResult(result);
    if (meta::Sound::instance)
        meta::Sound::instance->Play(isWin ? meta::Sound::Others::Win : meta::Sound::Others::Fail, kResultVolume);
    platform::Log::Info(std::string("level complete: ") + (isWin ? "won" : "lost"));
}

void MainController::Lose(EndCause cause) {
    if (status == Status::Completed) return;
    // A level already won, its result still to show, stays won: only the cause is new.
    if (!isWin) endCause = cause;
    OnComplete();
}

std::string MainController::LossReason(EndCause cause) {
    switch (cause) {
        case EndCause::Hole: return "The marbles reached the hole.";
        case EndCause::TimeBomb: return "The time bomb went off.";
        case EndCause::Countdown: return "Time ran out.";
        case EndCause::None: break;
    }
    return "";
}

std::string MainController::BoosterSuggestion(EndCause cause) {
    struct Advice {
        int booster;
        const char* name;
        const char* does;
    };
    // Per cause, the boosters that answer it best first; the first one owned is named.
    static const Advice kHole[] = {{BackwardRoll, "Backward", "It rolls the chains back."},
                                   {HammerStrike, "Hammer", "It smashes marbles."},
                                   {BombBall, "Bomb", "It blows a gap in a chain."},
                                   {RainBomb, "Rain of bombs", "It bombs the whole board."}};
    static const Advice kTimeBomb[] = {{BombBall, "Bomb", "It clears a time bomb."},
                                       {HammerStrike, "Hammer", "It smashes marbles."},
                                       {ColorBall, "Colour", "It clears a whole colour."}};
    static const Advice kCountdown[] = {{RainBomb, "Rain of bombs", "It bombs the whole board."},
                                        {ColorBall, "Colour", "It clears a whole colour."},
                                        {MultiColorBall, "Multi-colour", "It fits any run."},
                                        {HammerStrike, "Hammer", "It smashes marbles."}};
    auto pick = [](const auto& list) -> std::string {
        for (const Advice& a : list) {
            int owned = Velmora::Utils::GetBoosterNumber(a.booster);
            if (owned > 0)
                return std::string("Try the ") + a.name + " booster\n" + a.does + " You have " +
                       std::to_string(owned) + ".";
        }
        return "";
    };
    switch (cause) {
        case EndCause::Hole: return pick(kHole);
        case EndCause::TimeBomb: return pick(kTimeBomb);
        case EndCause::Countdown: return pick(kCountdown);
        case EndCause::None: break;
    }
    return "";
}

void MainController::OnCannonShoot() {
    if (lastSuccessShootTime < lastShootTime || lastShootTime != conut) numContinuousExplode = 0;
    lastShootTime = core::GameState::PlayNow();
    ++numShots;
    // The first shot is what the firing hint asks for.
    if (auto* guides = GuideController::instance; guides && guides->IsShowing(Guide::Type::TipShoot))
        guides->Done(Guide::Type::TipShoot);
}

void MainController::SpawnRandomItem(const std::vector<chain::Sphere*>& explodedBalls) {
    const core::ItemConfig& cfg = attacks.itemConfig;
    const int n = static_cast<int>(explodedBalls.size());
    if (n < cfg.minExplodeBalls || n == 0) return;
    if (static_cast<float>(platform::Random::Range(0, 100)) > cfg.randomCoef) return;
    if (numItems >= cfg.maxItems) return;
    // The gap between drops is play: a pause does not make the next one come sooner.
    const float now = core::GameState::PlayNow();
    if (lastItemTime + cfg.gapTime > now) return;
    chain::Sphere* middle = explodedBalls[static_cast<size_t>(n / 2)];
    // The distance to the hole is measured on the chain created last. When that chain has
    // no marbles left (its path cleared first in a two-path level) there is no distance to
    // judge by: the drop is skipped and the chance is not used up.
    chain::SphereController* measured = chain::SphereController::instance;
    if (!middle || !measured || measured->spheres.empty() || !measured->spheres.front().get()) return;
    const platform::Vector3 p = middle->transform().position() - platform::Vector3{0, 0, 0.3f};
    const float k = measured->KhoangCachLo();

    float halfWidth = 0, halfHeight = 0;
    if (auto* cam = UICamera::instance) {
        halfWidth = cam->GetWidth();
        halfHeight = cam->GetHeight();
    } else {
        // No fitter in the scene: what the camera shows.
        const auto& render = engine().render();
        const platform::Vector2 screen = engine().backend().ScreenSize();
        halfHeight = render.orthographicSize;
        halfWidth = screen.y > 0 ? halfHeight * screen.x / screen.y : 0;
    }
    if (std::abs(p.x) < halfWidth - 0.3f && std::abs(p.y) < halfHeight - 1.0f) {
        const bool onePath = numPaths < 2;
        const bool farFromHole = onePath ? (k >= DropTable::ONE_PATH_FAR || numPaths == 0) : k >= DropTable::TWO_PATHS_FAR;
        size_t entry = DropTable::NEAR_HOLE_ENTRY;
        if (farFromHole) {
            if (meta::Sound::instance) meta::Sound::instance->Play(meta::Sound::Others::hienbooter, 0.5f);
            const auto& weights = onePath ? DropTable::ONE_PATH_WEIGHTS : DropTable::TWO_PATHS_WEIGHTS;
            entry = static_cast<size_t>(meta::CUtils::ChooseRandomWithProbs({weights.begin(), weights.end()}));
        }
        auto* mono = core::MonoUtils::instance;
        if (mono && entry < mono->items.size() && !mono->items[entry].empty())
            engine().Instantiate(mono->items[entry], p);
    }
    // Used up whether or not the place was on screen.
    ++numItems;
    lastItemTime = now;
}

void MainController::DumpState(nlohmann::json& out) const {
    BaseController::DumpState(out);
    out["level"] = level;
    out["status"] = status == Status::Playing ? "Playing" : "Completed";
    out["isWin"] = isWin;
    out["numBallFallHoles"] = numBallFallHoles;
    out["numCompletePaths"] = numCompletePaths;
    out["overnomore"] = overnomore;
    out["completeTime"] = completeTime;
    out["pendingBonus"] = pendingBonus;
    out["numContinuousExplode"] = numContinuousExplode;
    out["lastShootTime"] = lastShootTime;
    out["lastSuccessShootTime"] = lastSuccessShootTime;
    out["conut"] = conut;
    out["numItems"] = numItems;
    out["lastItemTime"] = lastItemTime;
    out["numStars"] = numStars;
    out["endTime"] = endTime;
    out["numBoostersUsed"] = numBoostersUsed;
    out["endCause"] = static_cast<int>(endCause);
    out["numShots"] = numShots;
}

void MainController::Register(platform::ComponentRegistry& registry) {
    registry.Register<MainController>("MainController")
        .Field("donotDestroyOnLoad", &MainController::donotDestroyOnLoad)
        .Field("sceneName", &MainController::sceneName)
        .Field("music", &MainController::music)
        .Field("sphereControllersObject", &MainController::sphereControllersObject)
        .Field("progress", &MainController::progress)
        .Field("compliment", &MainController::compliment);
}

}  // namespace level
