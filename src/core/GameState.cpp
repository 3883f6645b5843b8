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

float GameState::PlayDeltaTime() { return Held() ? 0.0f : platform::Time::deltaTime(); }

platform::Task GameState::WaitPlaying(float seconds) {
    const platform::TimeState& clock = platform::Engine::Get().time();
    // The same end and test as Wait's, so an unheld wait ends on the same frame.
    double end = clock.time + static_cast<double>(seconds);
    for (;;) {
        co_await platform::WaitUntil([&clock, &end] { return clock.time >= end || Held(); });
        if (clock.time >= end) co_return;
        const double heldAt = clock.time;
        co_await platform::WaitUntil([] { return !Held(); });
        end += clock.time - heldAt;
    }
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
