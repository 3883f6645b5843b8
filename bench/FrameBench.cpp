// Drawing one busy play frame: level 5's two chains filled to 150 marbles each, the
// track, the HUD and the booster footer, a shot in the air and the pause dialog open over
// it all. BM_PlayFrameDrawList builds the draw list alone; BM_PlayFrameSoftware builds it
// and draws it at 720 x 1280 with SDL's software renderer onto an offscreen surface,
// counting draw calls and texture switches; BM_PlayFrameSoftwareRolling the same with
// every marble moving two pixels a frame. Budgets in docs/performance.md.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include <SDL.h>

#include "app/Runner.h"
#include "chain/PathGeometry.h"
#include "chain/Sphere.h"
#include "chain/SphereController.h"
#include "core/GameState.h"
#include "meta/DialogController.h"
#include "meta/LevelController.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Render.h"
#include "platform/sdl/Rasterizer.h"

using chain::Sphere;
using chain::SphereController;

namespace {
constexpr float kDt = 1.0f / 60.0f;
constexpr int kMarbles = 150;
const char* const kColours[] = {"Sphere1", "Sphere2", "Sphere3", "Sphere4", "Sphere5"};

struct PlayFrame {
    std::unique_ptr<platform::Engine> engine;
    // The marbles added along the paths; they sway a little every frame, as rolling ones
    // would, so only what really stands still can be reused between frames.
    std::vector<platform::Transform*> marbles;
    int frame = 0;

    PlayFrame() {
        core::GameState::Init();
        engine = std::make_unique<platform::Engine>(
            platform::EngineConfig{.contentDir = MARBLECHAIN_CONTENT_DIR, .echoLog = false});
        app::RegisterGameTypes(engine->registry());
        engine->content().Load();
        app::ConfigureGame(*engine);
        meta::LevelController::SetCurrentLevel(5);
        engine->LoadSceneNow(2);
        for (int i = 0; i < 120; ++i) engine->Step(kDt);  // faded in, the chains rolling in
        std::vector<SphereController*> chains;
        for (auto* o : engine->AllObjects())
            if (auto* c = o->GetComponent<SphereController>()) chains.push_back(c);
        if (chains.size() != 2) throw std::runtime_error("level 5 should have two chains");
        auto* dialogs = meta::DialogController::instance;
        if (!dialogs) throw std::runtime_error("no dialogs");
        dialogs->ShowDialog(meta::DialogType::Pause, meta::DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
        for (int i = 0; i < 60; ++i) engine->Step(kDt);  // the dialog in place
        for (auto* c : chains) {
            const auto& w = c->waypoints();
            float length = chain::PathGeometry::Length(w);
            int have = static_cast<int>(c->spheres.size());
            for (int i = have; i < kMarbles; ++i) {
                // From the hole back along the path; a path too short for all of them
                // starts again at its end, as a crowded board would look.
                float along = std::fmod(1.0f + 0.52f * static_cast<float>(i), std::max(1.0f, length - 1.0f));
                auto* o = engine->Instantiate(kColours[i % 5], {}, &c->gameObject());
                int index = 0;
                if (auto p = chain::PathGeometry::GetPosition(w, w[0], 0, 1, length - along, index))
                    o->transform().SetPosition(*p);
                marbles.push_back(&o->transform());
            }
        }
        // A shot on its way up from the launcher.
        engine->Instantiate("Sphere1", {0.3f, -2.5f, 0});
    }

    // What a frame of play changes: every added marble shifts a hair (a tenth of a pixel)
    // and turns; `step` moves them further, as a chain rolling at speed would.
    void Sway(float step = 0.001f) {
        float d = (frame++ % 2 == 0 ? 1.0f : -1.0f) * step;
        for (auto* t : marbles) {
            t->SetLocalPosition(t->localPosition() + platform::Vector3{d, 0, 0});
            t->SetLocalRotation(t->localRotation() * platform::Quaternion::Euler({0, 0, 3}));
        }
    }
};

PlayFrame& Board() {
    static PlayFrame board;
    return board;
}

void BM_PlayFrameDrawList(benchmark::State& state) {
    PlayFrame& board = Board();
    size_t items = 0;
    for (auto _ : state) {
        board.Sway();
        items = board.engine->render().BuildFrame().items.size();
        benchmark::DoNotOptimize(items);
    }
    state.counters["items"] = static_cast<double>(items);
    state.counters["marbles"] = static_cast<double>(board.marbles.size());
}
BENCHMARK(BM_PlayFrameDrawList)->Unit(benchmark::kMicrosecond);

// `step`: how far the marbles sway each frame, in world units (100 pixels a unit).
void DrawSoftware(benchmark::State& state, float step) {
    PlayFrame& board = Board();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        state.SkipWithError("no software renderer");
        return;
    }
    auto& render = board.engine->render();
    {
        platform::sdl::Rasterizer rasterizer(renderer, render.pictures(), render.fontPath, board.engine->log(), surface);
        rasterizer.Prepare();  // the picture atlas, as the window makes it before its first frame
        rasterizer.Draw(render.BuildFrame(), {});
        platform::sdl::Rasterizer::Stats stats;
        for (auto _ : state) {
            board.Sway(step);
            rasterizer.Draw(render.BuildFrame(), {});
            SDL_RenderFlush(renderer);
            stats = rasterizer.stats();
        }
        state.counters["drawCalls"] = stats.drawCalls;
        state.counters["textureSwitches"] = stats.textureSwitches;
        state.counters["cachedItems"] = stats.cachedItems;
        state.counters["skipped"] = stats.skipped;
        state.counters["stretched"] = stats.stretched;
        state.counters["own"] = stats.own;
        state.counters["covered"] = stats.covered;
        state.counters["pixels"] = static_cast<double>(stats.pixels);
        state.counters["items"] = static_cast<double>(render.lastFrame().items.size());
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
// The marbles shift a tenth of a pixel: most land on the pixels they covered before, and
// what stays as it was on the target is not drawn again.
void BM_PlayFrameSoftware(benchmark::State& state) { DrawSoftware(state, 0.001f); }
BENCHMARK(BM_PlayFrameSoftware)->Unit(benchmark::kMillisecond);

// Every marble moves two pixels every frame, as in a chain rolling in.
void BM_PlayFrameSoftwareRolling(benchmark::State& state) { DrawSoftware(state, 0.02f); }
BENCHMARK(BM_PlayFrameSoftwareRolling)->Unit(benchmark::kMillisecond);
}  // namespace
