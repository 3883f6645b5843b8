#pragma once
// Animation stand-ins: clips from content/animations/*.json change the `look` of an
// object's renderers (offset, scale, rotation, tint, frame) over time. The file format is
// described in docs/animation-format.md.
//
// Three components play them, for the three ways game code asks for animation:
//   SkeletonAnimation  tracks of clips, with queued follow-ups
//   Animator           a small state machine driven by triggers, bools and exit times
//   Animation          one clip at a time, by name
// Each advances in its own Update with scaled time, writes the look of the renderers on
// its object and on its children (a child with its own animation component is left to
// that one), and leaves the look alone while nothing plays. Clip events call methods by
// name through GameObject::SendMessage, after the frame's look is written.
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Registry.h"
#include "platform/Visual.h"

namespace platform {

class JsonFile;

class Engine;

// The part of a look that a clip sets at one moment; what it never keys stays unset.
struct LookPose {
    std::optional<Vector3> offset, scale;
    std::optional<float> rotation, alpha;
    std::optional<Color> tint;
    std::optional<std::string> frame;
    // Alpha is applied after the tint, so a clip may fade without knowing the colour.
    void ApplyTo(AnimatedLook& look) const;
};

struct AnimationClip {
    template <class V>
    struct Key {
        float t;
        V value;
    };
    struct Event {
        float t;
        std::string call;
    };
    std::string name;
    std::string file;
    float duration = 0;
    bool loop = false;
    // One list per property, each sorted by time; values between keys are interpolated
    // linearly, frames switch at their key.
    std::vector<Key<Vector3>> offset, scale;
    std::vector<Key<float>> rotation, alpha;
    std::vector<Key<Color>> tint;
    std::vector<Key<std::string>> frame;
    std::vector<Event> events;  // sorted by time
    LookPose Sample(float time) const;
};

struct AnimatorController {
    struct State {
        std::string name;
        std::string clip;
        size_t clipLine = 0;  // where the clip is named, for messages
        std::optional<bool> loop;  // the clip's own setting when unset
        float speed = 1;
    };
    // Every condition that is present must hold; at least one is present.
    struct Transition {
        std::string from;  // empty: from any other state
        std::string to;
        std::string trigger;
        std::string boolName;
        bool boolValue = true;
        std::optional<float> exitTime;  // in passes of the clip: 1 is the end of the first
    };
    std::string name;
    std::string file;
    std::string start;
    std::map<std::string, State, std::less<>> states;
    std::vector<Transition> transitions;  // checked in file order
};

// Every clip and controller in the content's animations folder, read on first use.
class AnimationLibrary {
public:
    // Shared, so a player keeps its clip even if the library is read again.
    using Clips = std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>>;
    using Controllers = std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>>;

    explicit AnimationLibrary(Engine& engine) : engine_(engine) {}
    // Reads every file now. A file with a problem is left out whole; the problems are
    // returned and written to the log as errors.
    std::vector<std::string> Load();
    std::shared_ptr<const AnimationClip> FindClip(std::string_view name);
    std::shared_ptr<const AnimatorController> FindController(std::string_view name);
    std::vector<std::string> ClipNames();

    // Reads one file; throws ContentError "file:line: clips.name: field: message", the line
    // being where the value at fault starts.
    static void Parse(const JsonFile& doc, Clips& clips, Controllers& controllers);

private:
    void EnsureLoaded();
    Engine& engine_;
    Clips clips_;
    Controllers controllers_;
    bool loaded_ = false;
};

// Plays one clip: the time within the current pass, looping, and the events crossed.
class ClipPlayhead {
public:
    ClipPlayhead() = default;
    ClipPlayhead(std::shared_ptr<const AnimationClip> clip, bool loop) : clip_(std::move(clip)), loop_(loop) {}
    const AnimationClip* clip() const { return clip_.get(); }
    bool loop() const { return loop_; }
    double time() const { return time_; }
    // A clip that does not loop holds its last pose once finished.
    bool finished() const { return finished_; }
    // Passes played, with the fraction of the current one: 1.5 is halfway into the second.
    double normalizedTime() const;
    // Appends the names of the events passed, in order; an event at 0 fires on the first
    // advance of each pass.
    void Advance(double dt, std::vector<std::string>& events);
    LookPose Sample() const { return clip_ ? clip_->Sample(static_cast<float>(time_)) : LookPose{}; }

private:
    std::shared_ptr<const AnimationClip> clip_;
    bool loop_ = false;
    double time_ = 0;
    double passes_ = 0;  // whole passes, counted without overflowing however many
    bool fresh_ = true;
    bool finished_ = false;
};

// What the three players share: writing the look and sending event messages.
class AnimatedComponent : public Component {
public:
    // Plays in play time: the picture stands, events and all, while the game holds it.
    bool playTime = false;

protected:
    AnimationLibrary& library() const;
    // Unknown names log one warning line; nullptr then.
    std::shared_ptr<const AnimationClip> FindClip(std::string_view name) const;
    void ApplyLook(const AnimatedLook& look);
    // Sends each event; stops when the component or its object is destroyed meanwhile.
    void SendEvents(const std::vector<std::string>& events);
    double FrameDelta() const;

private:
    std::set<std::string, std::less<>> warned_;  // one warning per missing receiver
};

class SkeletonAnimation : public AnimatedComponent {
public:
    // Played on track 0 at Start when set.
    std::string animationName;
    bool loop = false;
    float timeScale = 1;

    // Replaces what the track plays and forgets its queue; false (and a warning) when
    // there is no such clip, and the track is then empty.
    bool SetAnimation(int track, std::string_view name, bool loop);
    // Plays after the last entry queued on the track: it starts once the one before it has
    // played for its duration plus delay (a looping one loops meanwhile). On an empty
    // track it starts after delay.
    bool AddAnimation(int track, std::string_view name, bool loop, float delay = 0);
    void ClearTrack(int track);
    // The clip the track plays (or holds at its end); empty when none.
    std::string currentAnimation(int track = 0) const;

    void Start() override;
    void Update() override;
    void DumpState(nlohmann::json& out) const override;

private:
    struct Queued {
        std::shared_ptr<const AnimationClip> clip;
        bool loop;
        float delay;
    };
    struct Track {
        ClipPlayhead play;
        double played = 0;  // seconds since the current entry started
        std::deque<Queued> queue;
    };
    Track& TrackAt(int track);
    void Advance(Track& t, double dt, std::vector<std::string>& events);
    void Refresh();
    std::vector<Track> tracks_;
};

class Animator : public AnimatedComponent {
public:
    std::string controller;
    float speed = 1;

    // Triggers stay set until a transition uses them.
    void SetTrigger(std::string_view name) { triggers_.emplace(name); }
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value) { bools_[std::string(name)] = value; }
    bool GetBool(std::string_view name) const;
    // Jumps to a state at once; false (and a warning) when there is no such state.
    bool Play(std::string_view state);
    bool IsInState(std::string_view state) const { return state_ && state_->name == state; }
    std::string currentState() const { return state_ ? state_->name : std::string(); }

    void Start() override;
    void Update() override;
    void DumpState(nlohmann::json& out) const override;

private:
    bool Bind();
    void Enter(const AnimatorController::State& s);
    bool Holds(const AnimatorController::Transition& tr) const;
    std::shared_ptr<const AnimatorController> ctrl_;
    bool bound_ = false;
    const AnimatorController::State* state_ = nullptr;
    ClipPlayhead play_;
    std::set<std::string, std::less<>> triggers_;
    std::map<std::string, bool, std::less<>> bools_;
};

// One clip at a time; a clip loops when its file says so.
class Animation : public AnimatedComponent {
public:
    std::string clip;
    bool playAutomatically = true;

    bool Play() { return Play(clip); }
    // Starts the clip from its beginning; false (and a warning) when there is none.
    bool Play(std::string_view name);
    void Stop() { play_ = {}; }
    bool isPlaying() const { return play_.clip() && !play_.finished(); }
    std::string currentClip() const { return play_.clip() ? play_.clip()->name : std::string(); }

    void Start() override;
    void Update() override;
    void DumpState(nlohmann::json& out) const override;

private:
    ClipPlayhead play_;
};

void RegisterAnimationTypes(ComponentRegistry& registry);

// Removes its object once an animation event calls OnAnimationComplete, or after
// `seconds` when that is above 0: one-shot effects clean up after themselves.
class SelfDestroy : public Component {
public:
    float seconds = 0;
    bool playTime = false;  // `seconds` of play time
    void Start() override;
    void OnAnimationComplete();
};

}  // namespace platform
