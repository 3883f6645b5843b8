#pragma once
// The level driver: runs one level of the play scene. It loads the level chosen on the
// map, creates one chain per path, starts the music and the level's hints, counts the
// balls that fall into the hole, decides when the level is over and stores the result.
#include <string>
#include <vector>

#include "chain/PlayHooks.h"
#include "core/LevelRecords.h"
#include "meta/BaseController.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/ProcessState.h"
#include "platform/Ref.h"
#include "platform/Task.h"

namespace platform {
class ComponentRegistry;
}
namespace chain {
class Sphere;
class SphereController;
}

namespace level {

class CProgress;
class Compliment;

class MainController : public meta::BaseController, public platform::Singleton<MainController>,
                       public chain::LevelDriver {
public:
    enum class Status { Playing = 0, Completed = 1 };
    // What ended a lost level, for the result dialog.
    enum class EndCause { None = 0, Hole = 1, TimeBomb = 2, Countdown = 3 };

    // The driver of the current play scene, or nullptr.
    using platform::Singleton<MainController>::instance;
    // 1 once the continue offer has been made; kept across levels on purpose.
    static inline int overnomore = 0;

    platform::Ref<platform::GameObject> sphereControllersObject;
    platform::Ref<CProgress> progress;
    platform::Ref<Compliment> compliment;  // the streak's praise banner
    std::vector<platform::Ref<chain::SphereController>> sphereControllers;
    int numPaths = 0;
    bool isWin = false;
    // Play seconds (GameState::PlayNow), as are conut, lastItemTime and completeTime.
    float lastShootTime = -1;
    float lastSuccessShootTime = -2;
    Status status = Status::Playing;
    core::Attacks attacks;
    int numCompletePaths = 0;
    int numBallFallHoles = 0;
    int numContinuousExplode = 0;
    float conut = 0;
    int numItems = 0;
    float lastItemTime = 0;
    int level = 0;
    int numStars = 0;
    float completeTime = 0;
    // Score bonuses still flying to the score; a won result waits until they have landed.
    int pendingBonus = 0;
    // Game time at which the level ended, -1 while it runs; for level reports.
    float endTime = -1;
    // Shots fired in this level.
    int numShots = 0;
    // Footer boosters charged and run in this level.
    int numBoostersUsed = 0;
    // Set by whatever lost the level, before the result.
    EndCause endCause = EndCause::None;

    void OnCompletePath(int pathIndex) override;
    void SetCompleteTime(float t) override;
    void IncreaseFallingHole() override;
    void OnPreComplete();
    // Ends the level; runs once whoever asks first, and the first caller decides isWin.
    void OnComplete();
    // OnComplete for a loss by `cause`; a level already won or decided keeps its result.
    void Lose(EndCause cause);
    // The result dialog's loss lines: what ended it, and a booster the player owns to try
    // (a headline, a line break, what it does and how many are owned).
    static std::string LossReason(EndCause cause);
    static std::string BoosterSuggestion(EndCause cause);
    void OnCannonShoot();
    // An exploded run, in chain order: feeds the streak, praises and pays the bonus.
    void GiveCompliment(const std::vector<chain::Sphere*>& explodedBalls) override;
    // Bonus fliers: score, and the ultimate meter's charge.
    void GiveCompliment(platform::Vector3 beginPosition, int bonusScore) override;
    void GivePluse(platform::Vector3 beginPosition, int bonusScore);
    // The points of an explosion, shown where it happened.
    void ShowScoreText(platform::Vector3 at, int points) override;
    // The item drop after an explosion.
    void SpawnRandomItem(const std::vector<chain::Sphere*>& explodedBalls) override;
    bool completed() const { return status == Status::Completed; }
    void ResumePlaying() override { status = Status::Playing; }
    std::vector<chain::SphereController*> Controllers() override;
    platform::Component& owner() override { return *this; }

    // The hint kind a level introduces, and whether its tip flag is stored.
    struct Hint {
        int guideType = -1;  // a Guide::Type, -1 for none
        bool storesTip = false;
    };
    static Hint HintFor(int level);
    // Every hint kind a level shows, in table order.
    static std::vector<Hint> HintsFor(int level);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;

    static void Register(platform::ComponentRegistry& registry);

private:
    bool StartLevel();
    platform::Task ShowResultWhenPaid();
    // Back on the board opens the pause. It runs with the input, so the pause holds the
    // frame of the press.
    void HandleBack();
    int backHook_ = 0;
};

}  // namespace level
