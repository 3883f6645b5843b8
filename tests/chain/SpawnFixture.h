#pragma once
// A play board built the way the play scene builds it: the shipped marble templates in a
// MonoUtils holder, a level record, a level driver and one chain controller per path.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chain/ChainFixture.h"

namespace chaintest {

struct SpawnFixture : ::testing::Test {
    std::unique_ptr<platform::Engine> engine;
    level::MainController* driver = nullptr;
    std::vector<chain::SphereController*> ctrls;

    void Boot(uint64_t seed = 7) {
        ResetChainStatics();
        engine = support::StartGameEngine(support::GameConfig(seed));
        auto& mono = engine->CreateObject("Templates").AddComponent<core::MonoUtils>();
        for (int c = 1; c <= 5; ++c) {
            mono.spheres.push_back({"Sphere" + std::to_string(c)});
            mono.sphereColors.push_back({"SphereColor" + std::to_string(c)});
        }
        mono.pusher = {"Pusher"};
        mono.hidden = {"Hidden"};
        mono.black = {"Black"};
        mono.Ghost = {"Ghost"};
        mono.BombTime = {"BombTime"};
        mono.trace = {{"Trace1"}, {"Trace2"}};
        mono.ballShadow = {"BallShadow"};
        mono.iceCover = {"IceCover"};
        mono.iceCoverSprites = {"ice_1", "ice_2", "ice_3"};
        // The driver counts what the tests do; it must not start a level of its own.
        driver = &engine->CreateObject("Level").AddComponent<level::MainController>();
        driver->SetEnabled(false);
    }
    void TearDown() override {
        engine.reset();
        ResetChainStatics();
    }

    // Publishes the level and creates its controllers, as the play scene does.
    void StartLevel(core::Attacks level) {
        chain::SphereController::attacks = level;
        for (int k = 0; k < level.numPaths; ++k) {
            auto& c = engine->CreateObject("Chain" + std::to_string(k)).AddComponent<chain::SphereController>(level, k);
            ctrls.push_back(&c);
        }
    }
    static core::Attacks OneWave(core::Attack wave, float speed = 0.5f) {
        core::Attacks a;
        a.speed = speed;
        a.paths = {"Path_Serpentine"};
        a.quad = {"Board_Blue"};
        a.attacks = {std::move(wave)};
        return a;
    }
    // Steps until the condition holds; false after `seconds` of game time.
    template <class F>
    bool StepUntil(F done, float seconds) {
        for (int i = 0; i < support::Frames(seconds); ++i) {
            if (done()) return true;
            engine->Step(kDt);
        }
        return done();
    }
    static std::vector<chain::Sphere*> Balls(const chain::SphereController& c) {
        std::vector<chain::Sphere*> out;
        for (const auto& r : c.spheres) out.push_back(r.get());
        return out;
    }
};

}  // namespace chaintest
