/*
 * Plays one level with the bot for each pairing of skill and seed, a slice of time per call, and
 * keeps a result for each finished run. Step() drives it: it makes an engine when there is none,
 * advances it frame by frame, records the result and goes on until the budget is spent. The number
 * of results doubles as the index of the current run in the plan. An engine can outlive a slice,
 * so Step() and the destructor trade in its process-wide values before they touch it.
 */
#include "app/EditorBot.h"

#include <chrono>
#include <optional>

#include "app/Autoplay.h"
#include "app/Runner.h"
#include "app/Script.h"
#include "level/MainController.h"
#include "meta/LevelController.h"
#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/JsonFile.h"
#include "platform/ProcessState.h"
#include "platform/Tween.h"

namespace app {

namespace {

constexpr int kPlayScene = 2;
constexpr float kStep = 1.0f / 60.0f;

class EditorBot : public editor::BotMeasure {
public:
    explicit EditorBot(editor::BotRequest request) : request_(std::move(request)) {
        // Skills are the outer loop: two skills and three seeds make six runs, the first three at
        // the first skill.
        for (double skill : request_.skills)
            for (uint64_t seed : request_.seeds) plan_.push_back({skill, seed});
    }
    ~EditorBot() override {
        // A null engine_ means no run is half done. Otherwise the engine is torn down with its own
        // process-wide values in place, not the editor's.
        if (!engine_) return;
        Traded trade(*this);
        EndRun();
    }

    bool Step(double budgetSeconds) override {
        using Clock = std::chrono::steady_clock;
        const auto until = Clock::now() + std::chrono::duration<double>(budgetSeconds);
        // True means there is nothing left to do, not that all went well: after a failed start,
        // later calls return here and error() tells why.
        if (runs_.size() == plan_.size() || !error_.empty()) return true;
        Traded trade(*this);
        // At least one frame a slice, so a slow machine still gets there.
        do {
            if (!engine_ && !StartRun()) return true;
            if (!Frame()) Finish();
        } while (runs_.size() < plan_.size() && Clock::now() < until);
        return runs_.size() == plan_.size();
    }
    const std::vector<editor::BotRun>& runs() const override { return runs_; }
    size_t runsTotal() const override { return plan_.size(); }
    const std::string& error() const override { return error_; }

private:
    // The bot's process-wide values and its engine in, for a scope; the editor's back after.
    struct Traded {
        // The destructor's second trade undoes this one, so world_ holds the run's values between
        // slices and the editor's during one.
        explicit Traded(EditorBot& bot) : bot_(bot), scope_(bot.engine_.get()) { platform::ProcessState::Trade(bot_.world_); }
        ~Traded() { platform::ProcessState::Trade(bot_.world_); }
        EditorBot& bot_;
        platform::EngineScope scope_;
    };

    // A run as `--headless --autoplay SKILL --level N --seed S` makes it, on a fresh save.
    bool StartRun() {
        const auto& [skill, seed] = plan_[runs_.size()];
        // Clears what the last run left behind. This must happen inside a Traded scope, or it
        // would wipe the editor's own values.
        platform::ProcessState::ResetAll();
        platform::EngineConfig cfg;
        cfg.contentDir = request_.contentDir;
        cfg.overrideContentDir = request_.overlayDir;
        cfg.seed = seed;
        cfg.echoLog = false;
        engine_ = std::make_unique<platform::Engine>(cfg);
        platform::EngineScope scope(engine_.get());
        try {
            RegisterGameTypes(engine_->registry());
            auto& content = engine_->content();
            content.Load();
            engine_->audio().LoadClips();
            if (auto problems = engine_->tweens().animations().Load(); !problems.empty())
                throw platform::ContentError(problems.front());
            ConfigureGame(*engine_);
            // The request's texts go in after Load() has read the folders and before the play
            // scene is loaded.
            content.PutText("levels/Level_" + std::to_string(request_.level) + ".json", request_.levelText);
            content.PutTemplate(platform::JsonFile("templates/" + request_.pathSetName + ".json", request_.pathSetText),
                                request_.pathSetName);
            meta::LevelController::SetCurrentLevel(request_.level);
            engine_->LoadSceneNow(kPlayScene);
        } catch (const platform::ContentError& e) {
            error_ = e.what();
            EndRun();
            return false;
        }
        player_.emplace(std::vector<ScriptCommand>{});
        bot_.emplace(*engine_, *player_, skill, seed, true);
        return true;
    }

    // One step as the headless loop takes it; false once the run is over.
    bool Frame() {
        platform::EngineScope scope(engine_.get());
        const double next = engine_->time().unscaledTime + kStep;
        // The bot comes first, so the input it gives the player for this step is there when
        // Apply() looks for what is due.
        bot_->BeforeStep(next);
        if (!player_->Apply(*engine_, next)) return false;
        engine_->Step(kStep);
        // The 1e-9 absorbs rounding in the summed time: with a cap of 2, a clock at 1.9999999999
        // counts as there.
        return !engine_->quitRequested() && engine_->time().unscaledTime + 1e-9 < request_.capSeconds;
    }

    // What the run's dump says, as the level report reads it.
    void Finish() {
        const auto& [skill, seed] = plan_[runs_.size()];
        editor::BotRun r{skill, seed};
        {
            platform::EngineScope scope(engine_.get());
            const auto* driver = level::MainController::instance;
            // A run that stops before the level completes, by a quit request too, counts as timed
            // out and is given the full cap as its time.
            const bool over = driver && driver->status == level::MainController::Status::Completed;
            r.won = over && driver->isWin;
            r.timedOut = !over;
            r.stars = r.won ? driver->numStars : 0;
            r.seconds = over ? driver->endTime : request_.capSeconds;
        }
        runs_.push_back(r);
        EndRun();
    }

    void EndRun() {
        // Teardown goes against the order of StartRun(): the bot was made from the player and the
        // engine, so it goes first. The null engine_ left behind makes Step() start the next run.
        platform::EngineScope scope(engine_.get());
        bot_.reset();
        player_.reset();
        engine_.reset();
    }

    editor::BotRequest request_;
    std::vector<std::pair<double, uint64_t>> plan_;
    std::vector<editor::BotRun> runs_;
    std::string error_;
    platform::ProcessState::World world_;
    std::unique_ptr<platform::Engine> engine_;
    std::optional<ScriptPlayer> player_;
    std::optional<Autoplay> bot_;
};

}  // namespace

std::unique_ptr<editor::BotMeasure> MakeEditorBot(const editor::BotRequest& request) {
    return std::make_unique<EditorBot>(request);
}

}  // namespace app
