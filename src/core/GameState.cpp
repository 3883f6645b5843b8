#include "core/GameState.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ProcessState.h"

#include <algorithm>

namespace core {

// Enrolled so a reset puts these back to their start-up values.
const bool kStaticsKept = platform::ProcessState::Keep(GameState::states, GameState::pauseGame, GameState::generation,
                                                       GameState::videosShowing);

void GameState::Init() {
    states = {State::Normal};
    ++generation;
}

// The engine's play clock follows this one rule.
const bool kHoldInstalled = (platform::Time::SetPlayHold(&GameState::Held), true);

bool GameState::Held() {
    if (pauseGame || videosShowing > 0) return true;
    const platform::Engine* engine = platform::Engine::TryGet();
    return engine && engine->applicationPaused();
}

float GameState::PlayDeltaTime() { return platform::Time::playDeltaTime(); }

float GameState::PlayNow() { return platform::Time::playTime(); }

platform::Task GameState::WaitPlaying(float seconds) {
    const platform::TimeState& clock = platform::Engine::Get().time();
    // The same end and test as Wait's, on the clock that stands while held: a wait never
    // held ends on the same frame as Wait's.
    const double end = clock.playTime + static_cast<double>(seconds);
    co_await platform::WaitUntil([&clock, end] { return clock.playTime >= end; });
}

namespace {
platform::Task DestroyLater(platform::GameObject& object, float seconds) {
    co_await GameState::WaitPlaying(seconds);
    object.engine().Destroy(&object);
}
}  // namespace

void GameState::DestroyAfterPlaying(platform::GameObject& object, float seconds) {
    // Any live component of the object can own the wait: it ends when the object goes.
    for (const auto& c : object.components())
        if (!c->destroyed()) {
            c->StartCoroutine(DestroyLater(object, seconds));
            return;
        }
    object.engine().Destroy(&object, seconds);
}

bool GameState::IsNormal() { return states.size() == 1 && states.front() == State::Normal; }

void GameState::Begin(State s) { states.push_back(s); }

void GameState::End(State s) {
    auto it = std::find(states.begin(), states.end(), s);
    if (it != states.end()) states.erase(it);
}

bool GameState::Has(State s) { return std::find(states.begin(), states.end(), s) != states.end(); }

const char* ToString(GameState::State s) {
    switch (s) {
        case GameState::State::Normal: return "Normal";
        case GameState::State::Flying: return "Flying";
        case GameState::State::Joining: return "Joining";
        case GameState::State::Reversing: return "Reversing";
        case GameState::State::ReplacingPusher: return "ReplacingPusher";
        case GameState::State::Backwarding: return "Backwarding";
    }
    return "?";
}

}  // namespace core
