#pragma once
// The process-wide list of transient chain activities. It is not a stack: every activity
// in progress adds one entry and removes one entry of its own value when it ends, so the
// launcher may fire only when nothing but Normal is left.
#include <memory>
#include <vector>

#include "platform/Task.h"

namespace platform {
class GameObject;
}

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
    // Counts Init calls, so an entry held across a level reset leaves the new list alone.
    static inline int generation = 0;
    // Set while a dialog that holds the level (pause, shop, continue offer) is up, from the
    // frame it opens until it has closed; the dialog controller keeps it.
    static inline bool pauseGame = false;
    // Full-screen videos on screen now (each adapter counts its own once).
    static inline int videosShowing = 0;

    static void Init();

    // Play time: everything that lives in a level (chains, bosses and their shots, blockers,
    // the stun, countdowns, items) advances only while nothing holds the level. A dialog
    // holds it (pauseGame), and so does a full-screen video, whatever the dialogs say, and
    // an app in the background, minimised or on a hidden page.
    static bool Held();
    // This frame's step of play time: the frame's time, or 0 in a held frame. The engine
    // asks Held as a frame starts, once its input is handled: a whole frame is held or not.
    static float PlayDeltaTime();
    // Play seconds so far: the engine's clock that stands in held frames.
    static float PlayNow();

    // Waits this many seconds of play, as platform::Wait does, except that time while the
    // level is held does not count: a countdown that decides the level must not run out
    // behind the pause dialog.
    static platform::Task WaitPlaying(float seconds);
    // Destroys the object after this many seconds of play, as a delayed Engine::Destroy
    // does in game time. The wait belongs to the object itself and ends with it.
    static void DestroyAfterPlaying(platform::GameObject& object, float seconds);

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

    // One activity's entry for as long as something holds it: begun when made, ended when
    // the last holder lets go, however the activity stops. Shared by the marbles of a
    // rolling part so that whichever of them stops last closes it.
    class Entry {
    public:
        explicit Entry(State s) : state_(s), generation_(generation) { Begin(s); }
        ~Entry() {
            if (generation_ == generation) End(state_);
        }
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;

    private:
        State state_;
        int generation_;
    };
    using SharedEntry = std::shared_ptr<Entry>;

private:
    static void Begin(State s);
    // Removes the oldest entry of this value, if any.
    static void End(State s);
    static bool Has(State s);
};

const char* ToString(GameState::State s);

}  // namespace core
