#pragma once
// A straight test path along x (waypoints 0.1 apart), one chain controller with no
// waves, a level driver, and balls made by hand.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/Runner.h"
#include "chain/Paths.h"
#include "chain/Pusher.h"
#include "chain/Sphere.h"
#include "chain/SphereController.h"
#include "chain/Trace.h"
#include "core/GameState.h"
#include "core/MonoUtils.h"
#include "level/MainController.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Tween.h"

namespace chaintest {

constexpr float kDt = 1.0f / 60.0f;

// Every process-wide value the chain reads, back to a new level's.
inline void ResetChainStatics() {
    chain::SphereController::attacks = {};
    chain::SphereController::currentTypes.clear();
    chain::SphereController::isPausing = false;
    chain::SphereController::endPausedTime = 0;
    chain::SphereController::lastSphere = 0;
    chain::SphereController::sameSpheres = 0;
    chain::Sphere::a = 0;
    core::GameState::Init();
    core::GameState::pauseGame = false;
}

struct ChainFixture : ::testing::Test {
    std::unique_ptr<platform::Engine> engine;
    chain::SphereController* ctrl = nullptr;
    level::MainController* driver = nullptr;

    void SetUp() override {
        ResetChainStatics();
        chain::SphereController::attacks.speed = 1.0f;
        engine = std::make_unique<platform::Engine>(
            platform::EngineConfig{.contentDir = MARBLECHAIN_CONTENT_DIR, .echoLog = false});
        app::RegisterGameTypes(engine->registry());
        engine->content().Load();
        auto& paths = engine->CreateObject("Paths").AddComponent<chain::Paths>();
        for (int i = 0; i <= 100; ++i) paths.waypoints[0].push_back({0.1f * i, 0, 0});
        // The driver counts what the tests do; it must not start a level of its own.
        driver = &engine->CreateObject("Level").AddComponent<level::MainController>();
        driver->SetEnabled(false);
        ctrl = &engine->CreateObject("Chain").AddComponent<chain::SphereController>();
        engine->Step(kDt);  // the controller's first frame: defaultSpeed from the level
    }
    void TearDown() override {
        engine.reset();
        ResetChainStatics();
    }

    // A ball of the controller's list at arc length x on the path, following `leader`.
    template <class T = chain::Sphere>
    T* AddBall(float x, chain::Sphere* leader = nullptr, bool inList = true) {
        auto& o = engine->CreateObject("Ball");
        T& s = o.AddComponent<T>();
        s.Init(*ctrl);
        o.transform().SetPosition({x, 0, 0});
        s.pathIndex = static_cast<int>(x / 0.1f + 1e-4f);
        if (leader) s.SetLeader(leader);
        if (inList) ctrl->spheres.push_back(s.template Self<chain::Sphere>());
        s.onDestroyed.push_back([this](chain::Sphere& b) { ctrl->OnSphereDestroyed(b); });
        return &s;
    }

    // Lets new balls have their first frame, then gives each a fixed speed.
    void Settle(const std::vector<chain::Sphere*>& balls, float speed) {
        ctrl->SetEnabled(false);  // nothing moves during the first frame
        engine->Step(kDt);
        ctrl->SetEnabled(true);
        for (auto* b : balls) {
            b->SetSpeedAtOnce(speed);
            b->tweeningTo.reset();
        }
    }
};

}  // namespace chaintest
