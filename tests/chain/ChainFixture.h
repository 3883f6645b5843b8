#pragma once
// A straight test path along x (waypoints 0.1 apart), one chain controller with no
// waves, a level driver, and balls made by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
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
#include "support/Harness.h"

namespace chaintest {

using support::kDt;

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
        engine = support::StartGameEngine();
        auto& paths = engine->CreateObject("Paths").AddComponent<chain::Paths>();
        for (int i = 0; i <= 100; ++i) paths.waypoints[0].push_back({0.1f * i, 0, 0});
        // The driver counts what the tests do; it must not start a level of its own.
        driver = &engine->CreateObject("Level").AddComponent<level::MainController>();
        driver->SetEnabled(false);
        core::Attacks level;
        level.speed = 1.0f;
        ctrl = &engine->CreateObject("Chain").AddComponent<chain::SphereController>(level, 0);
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

    // A marble from its content template (collider, tag and look included), placed like AddBall.
    chain::Sphere* AddMarble(std::string_view templateName, float x, chain::Sphere* leader = nullptr) {
        platform::GameObject* o = engine->Instantiate(templateName, {}, &ctrl->gameObject());
        auto* s = o ? o->GetComponent<chain::Sphere>() : nullptr;
        if (!s) {
            ADD_FAILURE() << "no marble template " << templateName;
            return nullptr;
        }
        s->Init(*ctrl);
        o->transform().SetPosition({x, 0, 0});
        s->pathIndex = static_cast<int>(x / 0.1f + 1e-4f);
        if (leader) s->SetLeader(leader);
        ctrl->spheres.push_back(s->Self<chain::Sphere>());
        if (s->type == chain::Sphere::Type::Pusher) ctrl->listPushers.push_back(s->Self<chain::Sphere>());
        if (s->type == chain::Sphere::Type::MultiColor) ctrl->listMultiColors.push_back(s->Self<chain::Sphere>());
        if (chain::Sphere::IsNormal(s->type)) chain::SphereController::Add2ListTypes(s->type);
        if (s->type == chain::Sphere::Type::Hidden) chain::SphereController::Add2ListTypes(s->hiddenType);
        s->onDestroyed.push_back([this](chain::Sphere& b) { ctrl->OnSphereDestroyed(b); });
        return s;
    }

    // One segment, front ball at frontX, each next one spacing behind.
    std::vector<chain::Sphere*> AddSegment(const std::vector<std::string>& templates, float frontX) {
        std::vector<chain::Sphere*> out;
        chain::Sphere* leader = nullptr;
        for (size_t i = 0; i < templates.size(); ++i) {
            leader = AddMarble(templates[i], frontX - 0.52f * static_cast<float>(i), leader);
            out.push_back(leader);
        }
        return out;
    }

    // A fired marble at `from`, flying along `direction`.
    chain::Sphere* Fire(std::string_view templateName, platform::Vector3 from, platform::Vector3 direction) {
        platform::GameObject* o = engine->Instantiate(templateName, from);
        auto* s = o ? o->GetComponent<chain::Sphere>() : nullptr;
        if (!s) {
            ADD_FAILURE() << "no marble template " << templateName;
            return nullptr;
        }
        s->status = chain::Sphere::Status::Preparing;
        s->Fly();
        s->flyingDirection = direction;
        return s;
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
