#pragma once
// The chain fixture with a score counter and the marble looks: for shots, runs and effects.
#include <string>
#include <vector>

#include "chain/ChainFixture.h"
#include "core/GameState.h"
#include "level/ScoreNumber.h"
#include "platform/Engine.h"

namespace chaintest {

struct MatchFixture : chaintest::ChainFixture {
    level::ScoreNumber* score = nullptr;
    core::MonoUtils* mono = nullptr;

    void SetUp() override {
        ChainFixture::SetUp();
        score = &engine->CreateObject("Score").AddComponent<level::ScoreNumber>();
        mono = &engine->CreateObject("Templates").AddComponent<core::MonoUtils>();
        mono->sphereMaterials = {"marble_0", "marble_1", "marble_2", "marble_3", "marble_4", "marble_black", "marble_hidden"};
        mono->sphereSymbols = {"symbol_0", "symbol_1", "symbol_2", "symbol_3", "symbol_4"};
        mono->hiddenExplosion = {"HiddenExplosion"};
        mono->bombExplosion = {"BombExplosion"};
        mono->colorExplosion = {"ColorExplosion"};
        mono->GhostExplosion = {"GhostExplosion"};
    }

    // Runs frames until pred holds or the limit passes; the number of frames run.
    template <class Pred>
    int StepUntil(Pred pred, int limit = 600) {
        int n = 0;
        while (!pred() && n < limit) {
            engine->Step(kDt);
            ++n;
        }
        return n;
    }

    // A ball put into the list at `at` that starts joining between `leader` and `follower`
    // (either may be none), pushing the part ahead, as a landing shot does.
    void StartJoin(chain::Sphere& ball, int at, chain::Sphere* leader, chain::Sphere* follower) {
        ctrl->Insert(ball, at);
        if (leader) ball.jointLeader = leader->Self<chain::Sphere>();
        if (follower) ball.jointFollower = follower->Self<chain::Sphere>();
        ball.BeginJoining();
        ball.PushHeadToJoin();
        ball.beginJointTime = platform::Time::time();
    }

    std::vector<std::string> Kinds() const {
        std::vector<std::string> out;
        for (auto& r : ctrl->spheres)
            if (chain::Sphere* s = r.get()) out.push_back(core::ToString(s->type));
        return out;
    }

    static bool Live(const platform::Ref<chain::Sphere>& r) { return r.get() && r.get()->status != chain::Sphere::Status::Destroyed; }
};

}  // namespace chaintest
