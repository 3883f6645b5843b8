#pragma once
// The shipped launcher template at the origin, the marble templates in a MonoUtils holder
// and an idle level driver; the pointer is driven in world coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/Runner.h"
#include "chain/ChainFixture.h"
#include "chain/Sphere.h"
#include "chain/SphereController.h"
#include "core/GameState.h"
#include "core/MonoUtils.h"
#include "level/MainController.h"
#include "meta/GetCanonData.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Render.h"
#include "shooting/BallShooter.h"
#include "shooting/UIEvent.h"
#include "support/Harness.h"

namespace shootertest {

using platform::Vector3;
using Type = chain::Sphere::Type;
using Status = chain::Sphere::Status;
using support::kDt;
// Somewhere on the board, well away from the launcher's touch area.
constexpr Vector3 kBoard{2, 3, 0};

struct ShooterFixture : ::testing::Test {
    std::unique_ptr<platform::Engine> engine;
    level::MainController* driver = nullptr;
    core::MonoUtils* mono = nullptr;
    shooting::BallShooter* shooter = nullptr;
    platform::GameObject* launcher = nullptr;

    void SetUp() override {
        chaintest::ResetChainStatics();
        meta::GetCanonData::i = 1;
        engine = support::StartGameEngine(support::GameConfig(11));
        mono = &engine->CreateObject("Templates").AddComponent<core::MonoUtils>();
        for (int c = 1; c <= 5; ++c) {
            mono->spheres.push_back({"Sphere" + std::to_string(c)});
            mono->sphereColors.push_back({"SphereColor" + std::to_string(c)});
        }
        mono->multiColor = {"MultiColor"};
        mono->bomb = {"Bomb"};
        mono->fire = {"Fire"};
        mono->Thunder = {"Thunder"};
        mono->Ultimate = {"Ultimate"};
        mono->ballShadow = {"BallShadow"};
        // The driver only has to exist and say Playing; it must not start a level.
        driver = &engine->CreateObject("Level").AddComponent<level::MainController>();
        driver->SetEnabled(false);
        launcher = engine->Instantiate("Launcher", {0, 0, 0});
        ASSERT_NE(launcher, nullptr);
        shooter = launcher->GetComponentInChildren<shooting::BallShooter>();
        ASSERT_NE(shooter, nullptr);
        Run(1.3f);  // the launcher fills its slots 1.2 s after its first frame
        ASSERT_NE(Slot(0), nullptr);
        ASSERT_NE(Slot(1), nullptr);
    }
    void TearDown() override {
        engine.reset();
        chaintest::ResetChainStatics();
    }

    void Run(float seconds) {
        support::StepSeconds(*engine, seconds);
    }
    void Press(Vector3 world) { engine->input().PointerDown(engine->render().WorldToScreen(world)); }
    void Drag(Vector3 world) { engine->input().PointerMove(engine->render().WorldToScreen(world)); }
    void Release() { engine->input().PointerUp(); }

    chain::Sphere* Slot(size_t i) const { return shooter->SlotSphere(i); }
    std::vector<chain::Sphere*> Flying() const {
        std::vector<chain::Sphere*> out;
        for (auto* o : engine->AllObjects())
            if (auto* s = o->GetComponent<chain::Sphere>(); s && s->status == Status::Flying) out.push_back(s);
        return out;
    }
    // Shadows and the marbles that should have one (normal and multi-colour).
    std::pair<int, int> ShadowsAndShadowed() const {
        int shadows = 0, shadowed = 0;
        for (auto* o : engine->AllObjects()) {
            if (o->name() == "BallShadow") ++shadows;
            if (auto* s = o->GetComponent<chain::Sphere>(); s && (chain::Sphere::IsNormal(s->type) || s->type == Type::MultiColor))
                ++shadowed;
        }
        return {shadows, shadowed};
    }
    // What a landing does to the game-state list: the flight's entry closes.
    static void Land(chain::Sphere& ball) {
        ball.MyDestroy();
        core::GameState::EndFlying();
    }
};

}  // namespace shootertest
