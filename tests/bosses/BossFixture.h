#pragma once
// An engine with the shipped content, an idle level driver with a score and a star bar,
// and bosses put together by hand from the shipped clips and effects.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "app/Runner.h"
#include "bosses/BaConBosss.h"
#include "bosses/BossManager.h"
#include "chain/ChainFixture.h"
#include "chain/Sphere.h"
#include "chain/SphereController.h"
#include "core/MonoUtils.h"
#include "level/CProgress.h"
#include "level/MainController.h"
#include "level/ScoreNumber.h"
#include "meta/Sound.h"
#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "support/Harness.h"

namespace bosstest {

using platform::Vector3;
using support::kDt;

struct BossFixture : ::testing::Test {
    std::unique_ptr<platform::Engine> engine;
    level::MainController* driver = nullptr;
    level::ScoreNumber* score = nullptr;
    level::CProgress* bar = nullptr;
    core::MonoUtils* mono = nullptr;
    meta::Sound* sound = nullptr;

    void SetUp() override {
        chaintest::ResetChainStatics();
        chain::SphereController::a = 0;
        level::MainController::overnomore = 0;
        engine = support::StartGameEngine(support::GameConfig(5));
        mono = &engine->CreateObject("Templates").AddComponent<core::MonoUtils>();
        mono->bombExplosion = {"BombExplosion"};
        // The driver only has to exist and keep the score; it must not start a level.
        driver = &engine->CreateObject("Level").AddComponent<level::MainController>();
        driver->SetEnabled(false);
        driver->numPaths = 1;
        auto& bo = engine->CreateObject("Stars");
        bar = &bo.AddComponent<level::CProgress>();
        bar->targetsPercent = {0.3f, 0.6f, 0.9f};
        bar->maxProgress = 20000;
        driver->progress = bar->Self<level::CProgress>();
        score = &engine->CreateObject("Score").AddComponent<level::ScoreNumber>();
        score->progress = bar->Self<level::CProgress>();
        sound = engine->Instantiate("SoundPlayer")->GetComponent<meta::Sound>();
        Step();
    }
    void TearDown() override {
        engine.reset();
        chaintest::ResetChainStatics();
        chain::SphereController::a = 0;
    }

    void Step(int frames = 1) {
        support::StepFrames(*engine, frames);
    }
    void Run(float seconds) { support::StepSeconds(*engine, seconds); }

    // A boss body: a skeleton, a collider and the manager T, `lives` set before it wakes.
    template <class T>
    T& Boss(int lives, Vector3 at = {0, 3, 0}, bool active = true, std::string name = "Boss") {
        auto& o = engine->CreateObject(name);
        o.SetActive(false);
        o.SetTag("Boss");
        o.transform().SetPosition(at);
        o.AddComponent<platform::SkeletonAnimation>();
        o.AddComponent<platform::SphereCollider>().radius = 0.5f;
        T& m = o.AddComponent<T>();
        m.lives = lives;
        m.explosion = {"BossHit"};
        if (active) o.SetActive(true);
        return m;
    }
    static std::string Track1(bosses::BossLife& m) {
        auto* s = m.GetComponent<platform::SkeletonAnimation>();
        return s ? s->currentAnimation(1) : std::string("(gone)");
    }
    int Count(std::string_view name) const {
        int n = 0;
        for (auto* o : engine->AllObjects())
            if (o->name() == name) ++n;
        return n;
    }
    int Plays(meta::Sound::Others clip) const {
        int n = 0;
        for (const auto& e : engine->audio().log())
            if (e.kind == platform::AudioEvent::Kind::Play && e.clip == sound->otherClips[static_cast<size_t>(clip)]) ++n;
        return n;
    }
    // A marble from its shipped template, put at a point (its collider comes with it).
    platform::GameObject* Marble(const char* templateName, Vector3 at) {
        platform::GameObject* o = engine->Instantiate(templateName, at);
        EXPECT_NE(o, nullptr) << templateName;
        return o;
    }
};

}  // namespace bosstest
