#pragma once
// The process-wide list of transient chain activities. It is not a stack: every activity
// in progress adds one entry and removes one entry of its own value when it ends, so the
// launcher may fire only when nothing but Normal is left.
#include <vector>

namespace core {

class GameState {
public:
    enum class State : int {
        Normal = 0,
        Flying = 1,
        Joining = 2,
        Reversing = 3,
        ReplacingPusher = 4,
        Backwarding = 5,
    };

    static inline std::vector<State> states{State::Normal};
    // Set while a shop, pause or continue dialog is up; chain heads stand still.
    static inline bool pauseGame = false;

    static void Init();

    static void BeginFlying() { Begin(State::Flying); }
    static void BeginJoining() { Begin(State::Joining); }
    static void BeginReversing() { Begin(State::Reversing); }
    static void BeginReplacingPusher() { Begin(State::ReplacingPusher); }
    static void BeginBackwarding() { Begin(State::Backwarding); }

    static void EndFlying() { End(State::Flying); }
    static void EndJoining() { End(State::Joining); }
    static void EndReversing() { End(State::Reversing); }
    static void EndReplacingPusher() { End(State::ReplacingPusher); }
    static void EndBackwarding() { End(State::Backwarding); }

    static bool IsReversing() { return Has(State::Reversing); }
    static bool IsReplacingPusher() { return Has(State::ReplacingPusher); }
    static bool IsBackwarding() { return Has(State::Backwarding); }
    static bool IsNormal();

private:
    static void Begin(State s);
    // Removes the oldest entry of this value, if any.
    static void End(State s);
    static bool Has(State s);
};

const char* ToString(GameState::State s);

}  // namespace core
