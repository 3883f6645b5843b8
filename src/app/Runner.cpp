#include "app/Runner.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "app/Autoplay.h"
#include "app/Script.h"
#include "app/StateDump.h"
#include "core/LevelLoader.h"
#include "editor/LevelEditor.h"
#include "editor/LevelShare.h"
#include "level/LevelFairness.h"
#include "meta/DevelopmentOnly.h"
#include "meta/LevelController.h"
#include "platform/Audio.h"
#include "platform/Backend.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Loop.h"
#include "platform/Render.h"
#include "platform/Settings.h"
#include "platform/Tween.h"
#include "platform/Animation.h"

namespace app {

namespace {
std::filesystem::path DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "marblechain";
    if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share/marblechain";
    return "marblechain-data";
}

// Without --frames or --seconds a headless run lasts this long past its script's end.
constexpr double kHeadlessTailSeconds = 1.0;
constexpr double kHeadlessDefaultSeconds = 10.0;
constexpr int kPlayScene = 2;
constexpr int kEditorScene = 3;
// A headless bot run with no limit of its own stops here, level over or not.
constexpr double kAutoplayDefaultSeconds = 1800.0;

struct Session {
    Session(const Options& options, const platform::EngineConfig& config) : o(options), engine(config) {}
    Options o;
    platform::Engine engine;
    std::optional<ScriptPlayer> player;
    std::optional<Autoplay> bot;
    int exitCode = 0;
    double limit = -1;  // seconds of run time, or -1
};

// What every run does at its end: the files asked for, then the save.
int Finish(Session& run) {
    platform::Engine& engine = run.engine;
    const Options& o = run.o;
    int exitCode = run.exitCode;
    if (!o.dumpState.empty()) {
        std::string why;
        if (!WriteStateDump(engine, o.dumpState, why)) {
            std::fprintf(stderr, "marblechain: %s\n", why.c_str());
            exitCode = exitCode ? exitCode : 1;
        }
    }
    if (run.bot && !o.autoplayLog.empty()) {
        std::ofstream out(o.autoplayLog, std::ios::binary | std::ios::trunc);
        out << "# autoplay at skill " << *o.autoplay << ", seed " << o.seed << "\n" << FormatScript(run.player->commands());
        out.close();
        if (!out) {
            std::fprintf(stderr, "marblechain: cannot write the autoplay log to %s\n", o.autoplayLog.c_str());
            exitCode = exitCode ? exitCode : 1;
        }
    }
    if (!o.audioLog.empty()) {
        std::string why;
        if (!engine.audio().WriteLog(o.audioLog, why)) {
            std::fprintf(stderr, "marblechain: %s\n", why.c_str());
            exitCode = exitCode ? exitCode : 1;
        }
    }
    if (!o.screenshot.empty()) {
        std::string why;
        if (!engine.render().SaveScreenshot(o.screenshot, why)) {
            std::fprintf(stderr, "marblechain: %s\n", why.c_str());
            exitCode = exitCode ? exitCode : 1;
        }
    }
    engine.settings().Save();
    return exitCode;
}
}  // namespace

int Run(const Options& o) {
    if (o.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    platform::EngineConfig cfg;
    cfg.contentDir = o.shippedContentDir.empty() ? std::filesystem::path(MARBLECHAIN_CONTENT_DIR)
                                                 : std::filesystem::path(o.shippedContentDir);
    cfg.overrideContentDir = o.contentDir;
    cfg.dataDir = o.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(o.dataDir);
    cfg.seed = o.seed;
    // The log is for whoever looks into a run later: on the terminal only when asked for.
    cfg.echoLevel = o.verbose ? platform::LogLevel::Debug : platform::LogLevel::Error;
#ifndef __EMSCRIPTEN__
    // The browser keeps its log in the page's console; a file in its save folder would be
    // copied to the page's storage with every save.
    cfg.logFile = cfg.dataDir / "marblechain.log";
#endif
    // Everything the loop's hooks use lives in one object the loop can keep: in the
    // browser the loop outlives this call.
    auto session = std::make_shared<Session>(o, cfg);
    platform::Engine& engine = session->engine;
    // Scenes wake at the size asked for, the window's too, so nothing is laid out twice.
    if (o.windowWidth > 0 && o.windowHeight > 0)
        engine.SetBackend(std::make_unique<platform::HeadlessBackend>(
            platform::Vector2{static_cast<float>(o.windowWidth), static_cast<float>(o.windowHeight)}));
    engine.log().Write(platform::LogLevel::Info, "seed " + std::to_string(o.seed));
    RegisterGameTypes(engine.registry());

    if (o.checkContent) {
        auto problems = engine.content().Check();
        for (auto& p : CheckGameContent(engine)) problems.push_back(std::move(p));
        try {
            engine.audio().LoadClips();
        } catch (const platform::ContentError& e) {
            problems.push_back(e.what());
        }
        for (auto& p : engine.tweens().animations().Load()) problems.push_back(std::move(p));
        for (const auto& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
        if (problems.empty()) std::fprintf(stdout, "content is fine\n");
        return problems.empty() ? 0 : 1;
    }
    if (o.checkLevels) {
        // Template problems belong to --check-content; the levels need the template names.
        engine.content().Check();
        auto problems = level::CheckLevels(engine.content());
        for (const auto& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
        if (problems.empty()) std::fprintf(stdout, "levels are fine\n");
        return problems.empty() ? 0 : 1;
    }
    // A link's level goes into the overlay before the content is read, so it is a level
    // like any other there (its path set a template, its file among the levels).
    int playLevel = o.level, editLevel = o.editor;
    const char* playName = o.levelLink.empty() ? "--level" : "the link's level";
    if (const std::string& code = o.levelLink.empty() ? o.editLink : o.levelLink; !code.empty()) {
        const char* option = o.levelLink.empty() ? "--edit-link" : "--level-link";
        std::string why;
        std::optional<editor::LinkedLevel> linked = editor::DecodeLevelLink(code, why);
        if (linked && o.contentDir.empty()) why = "needs --content-dir FOLDER to put the link's level in";
        if (!linked || o.contentDir.empty() || !editor::PlaceLinkedLevel(engine.content(), o.contentDir, *linked, why)) {
            std::fprintf(stderr, "marblechain: %s: %s\n", option, why.c_str());
            return 2;
        }
        (o.levelLink.empty() ? editLevel : playLevel) = linked->level;
    }
    try {
        engine.content().Load();
        engine.audio().LoadClips();
        if (auto problems = engine.tweens().animations().Load(); !problems.empty())
            throw platform::ContentError(problems.front());
        ConfigureGame(engine);
        if (auto missing = MissingScenes(engine); !missing.empty()) throw platform::ContentError(missing.front());
    } catch (const platform::ContentError& e) {
        std::fprintf(stderr, "marblechain: content error: %s\n", e.what());
        return 1;
    }
    // The wipe comes first here, so it can be combined with the other presets.
    if (o.clearPrefs) meta::DevelopmentOnly::Apply(std::nullopt, std::nullopt, true);
    meta::DevelopmentOnly::Apply(o.ruby, o.unlockLevel, false);
    std::optional<ScriptPlayer>& player = session->player;
    double scriptEnd = 0;
    if (!o.script.empty()) {
        try {
            auto commands = LoadScript(o.script);
            if (!commands.empty()) scriptEnd = commands.back().time;
            player.emplace(std::move(commands));
        } catch (const ScriptError& e) {
            std::fprintf(stderr, "marblechain: %s\n", e.what());
            return 2;
        }
    }
    // The bot's input goes through a script player like any other.
    if (o.autoplay) player.emplace(std::vector<ScriptCommand>{});
    // --level stores the level as the one to play and, unless told otherwise, plays it.
    int scene = o.scene;
    if (o.autoplay && !o.sceneGiven) scene = kPlayScene;
    if (playLevel > 0) {
        // A level that cannot be played is a bad option: say so rather than open a dialog.
        try {
            level::LoadLevel(engine.content(), playLevel);
        } catch (const platform::ContentError& e) {
            std::fprintf(stderr, "marblechain: %s %d cannot be played: %s\n", playName, playLevel, e.what());
            return 2;
        }
        if (int unlocked = meta::LevelController::GetUnlockLevel(); o.guardSave && playLevel > unlocked) {
            std::fprintf(stderr, "marblechain: %s %d is not unlocked yet (this save has levels 1 to %d)\n", playName, playLevel,
                         unlocked);
            return 2;
        }
        meta::LevelController::SetCurrentLevel(playLevel);
        if (!o.sceneGiven) scene = kPlayScene;
    } else if (o.headless && scene == kPlayScene) {
        // A window would show the "Level missing" dialog; a headless run has no one to read it.
        int level = meta::LevelController::GetCurrentLevel();
        try {
            level::LoadLevel(engine.content(), level);
        } catch (const platform::ContentError& e) {
            std::fprintf(stderr, "marblechain: the saved level %d cannot be played: %s\n", level, e.what());
            return 1;
        }
    }
    if (editLevel > 0) {
        // Levels run from 1 with no gaps, so the editor makes the next new level at most.
        int next = 1;
        while (engine.content().Exists(core::LevelFile(next))) ++next;
        if (editLevel > next) {
            std::fprintf(stderr, "marblechain: --editor %d: levels run from 1 with no gaps; the next new level is %d\n",
                         editLevel, next);
            return 2;
        }
        editor::LevelEditor::level = editLevel;
        if (!o.sceneGiven) scene = kEditorScene;
    }
    // Loading checked everything a scene builds, so this is a safety net, not a path.
    try {
        engine.LoadSceneNow(scene);
    } catch (const platform::ContentError& e) {
        std::fprintf(stderr, "marblechain: content error: %s\n", e.what());
        return 1;
    }
    if (engine.sceneIndex() != scene) {
        std::fprintf(stderr, "marblechain: there is no scene %d\n", scene);
        return 1;
    }

    Session* run = session.get();
    platform::LoopHooks hooks;
    if (o.autoplay) run->bot.emplace(engine, *player, *o.autoplay, o.seed, o.headless);
    hooks.beforeStep = [run](double stepTime) {
        if (run->bot) run->bot->BeforeStep(stepTime);
        if (!run->player) return true;
        if (run->player->Apply(run->engine, stepTime)) return true;
        if (!run->player->error().empty()) {
            std::fprintf(stderr, "marblechain: %s\n", run->player->error().c_str());
            run->exitCode = 2;
        }
        return false;
    };
    run->limit = o.seconds ? *o.seconds : -1;
    if (o.headless && !o.frames && !o.seconds)
        run->limit = run->bot ? kAutoplayDefaultSeconds : player ? scriptEnd + kHeadlessTailSeconds : kHeadlessDefaultSeconds;
    hooks.done = [run]() {
        if (run->o.frames && run->engine.time().frameCount >= *run->o.frames) return true;
        return run->limit >= 0 && run->engine.time().unscaledTime + 1e-9 >= run->limit;
    };

    bool ranFrames = !(o.frames && *o.frames == 0) && run->limit != 0;
    try {
        if (o.headless) {
            if (ranFrames) platform::RunHeadless(engine, hooks);
        } else {
            // The window loop ends the run itself, once its last frame is done.
            hooks.ended = [run] { return run->exitCode = Finish(*run); };
            hooks.keepAlive = session;
            std::string why;
            if (!platform::RunWindow(engine, hooks, why, {o.windowWidth, o.windowHeight})) {
                std::fprintf(stderr, "marblechain: %s\n", why.c_str());
                return 1;
            }
            return run->exitCode;
        }
    } catch (const platform::ContentError& e) {
        std::fprintf(stderr, "marblechain: content error: %s\n", e.what());
        return 1;
    }

    return Finish(*run);
}

}  // namespace app
