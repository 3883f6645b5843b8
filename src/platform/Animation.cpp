/*
 * Reads animation files into clips and controllers, and plays them on the renderers of a game
 * object. AnimationLibrary parses and checks the files and hands out shared clips; a ClipPlayhead
 * moves through one clip and gathers the events it passes; SkeletonAnimation, Animator and
 * Animation decide which clip runs. Their Update methods advance, sample a pose, write it to the
 * renderers and send the events last, because a handler may destroy the object or start another
 * clip. A faulty file or controller is logged and left out, and the rest stays usable.
 */
#include "platform/Animation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include <nlohmann/json.hpp>

#include "platform/Content.h"
#include "platform/JsonFile.h"
#include "platform/Engine.h"
#include "platform/Tween.h"

namespace platform {

namespace {
using nlohmann::json;

// The current format of animation files.
constexpr int kAnimationFormat = 1;
// Absorbs what is left of summed float frame times at the end of a pass.
constexpr double kEps = 1e-6;

// For messages: %g drops trailing zeros, so 1.50 reads 1.5, and its six significant digits fit
// easily in the buffer.
std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Where in a file a message is about: the file, for the line of the value at fault, and
// the path of the clip or controller and field leading to it.
struct Place {
    // A reference, so a Place must not outlive the JsonFile it was made from.
    const JsonFile& doc;
    std::string path;
    // From "clips.idle", Sub("keys[2]") gives "clips.idle: keys[2]".
    Place Sub(const std::string& more) const { return {doc, path.empty() ? more : path + ": " + more}; }
};

// Puts a message together as file place, path, then fault. Being noreturn, it can end a branch of
// Read or Required that has no value to return.
[[noreturn]] void Fail(const Place& where, const json& at, const std::string& msg) {
    throw ContentError(where.doc.At(at) + (where.path.empty() ? "" : ": " + where.path) + ": " + msg);
}

// Runs a value reader and puts the place in front of what it complains about.
template <class F>
auto Read(const Place& where, const json& at, const std::string& field, F&& f) {
    // The value readers know nothing of files, so their error is caught and thrown again with
    // place and field in front. f must not call Fail itself, or the place would stand in the
    // message twice.
    try {
        return f();
    } catch (const ContentError& e) {
        Fail(where, at, field + ": " + e.what());
    }
}

// Keeps a misspelt key from being ignored in silence: "lop" for "loop" fails, and the message
// lists the keys that are allowed.
void OnlyKeys(const json& obj, std::initializer_list<const char*> allowed, const Place& where) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return it.key() == a; })) continue;
        std::string list;
        for (const char* a : allowed) {
            if (std::string_view(a) == "comment") continue;
            list += (list.empty() ? "" : ", ") + std::string(a);
        }
        Fail(where, it.value(), "unknown key \"" + it.key() + "\" (expected " + list + ")");
    }
}

// field is the key's path inside the clip or controller, for the message; a missing key is
// reported at the object that lacks it.
const json& Required(const json& obj, const char* key, const Place& where, const std::string& field, const char* what) {
    // The result refers into obj rather than to a copy, so callers can hand it on to Fail as the
    // value at fault.
    auto it = obj.find(key);
    if (it == obj.end()) Fail(where, obj, field + ": missing (" + what + ")");
    return *it;
}

void RequireObject(const json& j, const Place& where) {
    if (!j.is_object()) Fail(where, j, "expected an object, found " + detail::JsonTypeName(j));
}

// Number and Text are plain functions so that they can be passed to ReadRequired as parse.
float Number(const json& j) { return detail::ParseValue<float>(j); }
std::string Text(const json& j) { return detail::ParseValue<std::string>(j); }

// Keeps two faults apart: a missing key is reported at obj and says what was wanted, a wrong value
// is reported at the value with the reader's own complaint.
template <class F>
auto ReadRequired(const json& obj, const char* key, const Place& where, const std::string& field, const char* what,
                  F&& parse) {
    const json& v = Required(obj, key, where, field, what);
    return Read(where, v, field, [&] { return parse(v); });
}

// A number scales evenly; [x, y] leaves z at 1.
Vector3 ScaleValue(const json& j) {
    if (j.is_number()) {
        float s = Number(j);
        return {s, s, s};
    }
    if (j.is_array() && (j.size() == 2 || j.size() == 3) &&
        std::all_of(j.begin(), j.end(), [](const json& e) { return e.is_number(); }))
        return {Number(j[0]), Number(j[1]), j.size() == 3 ? Number(j[2]) : 1.0f};
    detail::Expected("a number, [x, y] or [x, y, z]", j);
}

// Each property has a key list of its own. A key that sets just alpha adds nothing to the offsets,
// and SampleKeys blends the offsets straight across that time.
template <class V>
void Push(std::vector<AnimationClip::Key<V>>& keys, float t, V v) {
    keys.push_back({t, std::move(v)});
}

// Throws at the first fault, so a clip that comes back has a duration above 0, keys in time order
// and events sorted by time. The playhead and SampleKeys count on all three and don't check again.
std::shared_ptr<AnimationClip> ParseClip(const json& j, const JsonFile& doc, const std::string& name) {
    const std::string& file = doc.file();
    Place where{doc, "clips." + name};
    RequireObject(j, where);
    OnlyKeys(j, {"duration", "loop", "keys", "events", "comment"}, where);
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->file = file;
    clip->duration = ReadRequired(j, "duration", where, "duration", "seconds, above 0", Number);
    // A duration of 0 would make normalizedTime divide by zero, and a looping Advance would never
    // use up its step.
    if (!(clip->duration > 0)) Fail(where, j["duration"], "duration: must be above 0, found " + Num(clip->duration));
    if (j.contains("loop")) clip->loop = Read(where, j["loop"], "loop", [&] { return detail::ParseValue<bool>(j["loop"]); });

    const json& keys = Required(j, "keys", where, "keys", "an array of keys");
    if (!keys.is_array() || keys.empty()) Fail(where, keys, "keys: expected a non-empty array of keys");
    float last = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        const json& k = keys[i];
        std::string kw = "keys[" + std::to_string(i) + "]";
        if (!k.is_object()) Fail(where, k, kw + ": expected an object, found " + detail::JsonTypeName(k));
        OnlyKeys(k, {"t", "offset", "scale", "rotation", "tint", "alpha", "frame"}, where.Sub(kw));
        float t = ReadRequired(k, "t", where, kw + ".t", "seconds into the clip", Number);
        if (t < 0 || t > clip->duration)
            Fail(where, k["t"], kw + ".t: " + Num(t) + " is outside the clip (0 to " + Num(clip->duration) + ")");
        // Equal times are allowed and make a jump. With rotation 0 at 0 s, 10 at 0.5 s, 30 at 0.5
        // s and 40 at 1 s, the value climbs towards 10, then is 30 at 0.5 s.
        if (t < last) Fail(where, k["t"], kw + ".t: keys must be in time order (" + Num(t) + " comes after " + Num(last) + ")");
        last = t;
        // t is required and unknown keys were refused above, so a size of 1 means that t stands
        // alone.
        if (k.size() == 1) Fail(where, k, kw + ": sets nothing (expected offset, scale, rotation, tint, alpha or frame)");
        if (k.contains("offset"))
            Push(clip->offset, t, Read(where, k["offset"], kw + ".offset", [&] { return detail::ParseValue<Vector3>(k["offset"]); }));
        if (k.contains("scale")) Push(clip->scale, t, Read(where, k["scale"], kw + ".scale", [&] { return ScaleValue(k["scale"]); }));
        if (k.contains("rotation")) Push(clip->rotation, t, Read(where, k["rotation"], kw + ".rotation", [&] { return Number(k["rotation"]); }));
        if (k.contains("tint"))
            Push(clip->tint, t, Read(where, k["tint"], kw + ".tint", [&] { return detail::ParseValue<Color>(k["tint"]); }));
        if (k.contains("alpha")) {
            float a = Read(where, k["alpha"], kw + ".alpha", [&] { return Number(k["alpha"]); });
            if (a < 0 || a > 1) Fail(where, k["alpha"], kw + ".alpha: must be between 0 and 1, found " + Num(a));
            Push(clip->alpha, t, a);
        }
        if (k.contains("frame"))
            Push(clip->frame, t, Read(where, k["frame"], kw + ".frame", [&] { return detail::ParseValue<std::string>(k["frame"]); }));
    }

    if (j.contains("events")) {
        const json& events = j["events"];
        if (!events.is_array()) Fail(where, events, "events: expected an array of events");
        for (size_t i = 0; i < events.size(); ++i) {
            const json& e = events[i];
            std::string ew = "events[" + std::to_string(i) + "]";
            if (!e.is_object()) Fail(where, e, ew + ": expected an object, found " + detail::JsonTypeName(e));
            OnlyKeys(e, {"t", "call"}, where.Sub(ew));
            float t = ReadRequired(e, "t", where, ew + ".t", "seconds into the clip", Number);
            if (t < 0 || t > clip->duration)
                Fail(where, e["t"], ew + ".t: " + Num(t) + " is outside the clip (0 to " + Num(clip->duration) + ")");
            std::string call = ReadRequired(e, "call", where, ew + ".call", "a method name", Text);
            if (call.empty()) Fail(where, e["call"], ew + ".call: must name a method");
            clip->events.push_back({t, std::move(call)});
        }
        // Events, unlike keys, may be written in any order. The sort is stable so that events at
        // the same time are sent in the order of the file.
        std::stable_sort(clip->events.begin(), clip->events.end(),
                         [](const AnimationClip::Event& a, const AnimationClip::Event& b) { return a.t < b.t; });
    }
    return clip;
}

// States are read first because start and the transitions are checked against their names. Clip
// names are not checked here: the clip may be in a file that has yet to be read, so Load does that
// at the end.
std::shared_ptr<AnimatorController> ParseController(const json& j, const JsonFile& doc, const std::string& name) {
    const std::string& file = doc.file();
    Place where{doc, "controllers." + name};
    RequireObject(j, where);
    OnlyKeys(j, {"start", "states", "transitions", "comment"}, where);
    auto c = std::make_shared<AnimatorController>();
    c->name = name;
    c->file = file;
    const json& states = Required(j, "states", where, "states", "an object of named states");
    if (!states.is_object() || states.empty()) Fail(where, states, "states: expected a non-empty object of named states");
    for (auto it = states.begin(); it != states.end(); ++it) {
        std::string sw = "states." + it.key();
        const json& s = it.value();
        if (!s.is_object()) Fail(where, s, sw + ": expected an object, found " + detail::JsonTypeName(s));
        OnlyKeys(s, {"clip", "loop", "speed"}, where.Sub(sw));
        AnimatorController::State state;
        state.name = it.key();
        state.clip = ReadRequired(s, "clip", where, sw + ".clip", "a clip name", Text);
        // Kept because Load reports a missing clip after this document is gone.
        state.clipLine = doc.LineOf(s["clip"]);
        // Left unset, the state takes the clip's own loop setting when Enter starts it.
        if (s.contains("loop")) state.loop = Read(where, s["loop"], sw + ".loop", [&] { return detail::ParseValue<bool>(s["loop"]); });
        if (s.contains("speed")) {
            state.speed = Read(where, s["speed"], sw + ".speed", [&] { return Number(s["speed"]); });
            // A speed of 0 is allowed and holds the state at its first moment. A negative one
            // could not play backwards, as the playhead takes a negative step as 0.
            if (state.speed < 0) Fail(where, s["speed"], sw + ".speed: must not be negative, found " + Num(state.speed));
        }
        c->states.emplace(state.name, std::move(state));
    }
    c->start = ReadRequired(j, "start", where, "start", "a state name", Text);
    // Animator::Start looks this name up and uses the result without a test, so it has to be a
    // real state.
    if (!c->states.count(c->start)) Fail(where, j["start"], "start: no state named \"" + c->start + "\"");

    if (j.contains("transitions")) {
        const json& list = j["transitions"];
        if (!list.is_array()) Fail(where, list, "transitions: expected an array of transitions");
        for (size_t i = 0; i < list.size(); ++i) {
            const json& t = list[i];
            std::string tw = "transitions[" + std::to_string(i) + "]";
            if (!t.is_object()) Fail(where, t, tw + ": expected an object, found " + detail::JsonTypeName(t));
            OnlyKeys(t, {"from", "to", "trigger", "bool", "value", "exitTime"}, where.Sub(tw));
            AnimatorController::Transition tr;
            // "any" is special in "from" alone and is stored as an empty string, the same as
            // leaving "from" out. In "to" it is looked up like any other state name. The targets
            // must exist because Animator::Update enters them unchecked.
            auto state = [&](const char* key, const json& v) {
                std::string n = Read(where, v, tw + "." + key, [&] { return detail::ParseValue<std::string>(v); });
                if (std::string_view(key) == "from" && n == "any") return std::string();
                if (!c->states.count(n)) Fail(where, v, tw + "." + key + ": no state named \"" + n + "\"");
                return n;
            };
            if (t.contains("from")) tr.from = state("from", t["from"]);
            tr.to = state("to", Required(t, "to", where, tw + ".to", "a state name"));
            if (t.contains("trigger"))
                tr.trigger = Read(where, t["trigger"], tw + ".trigger", [&] { return detail::ParseValue<std::string>(t["trigger"]); });
            if (t.contains("bool")) tr.boolName = Read(where, t["bool"], tw + ".bool", [&] { return detail::ParseValue<std::string>(t["bool"]); });
            if (t.contains("value")) {
                if (tr.boolName.empty()) Fail(where, t["value"], tw + ".value: only goes with \"bool\"");
                tr.boolValue = Read(where, t["value"], tw + ".value", [&] { return detail::ParseValue<bool>(t["value"]); });
            }
            if (t.contains("exitTime")) {
                // Counted in passes of the clip, not in seconds: 0.5 is halfway through the first
                // pass, and 2 is the end of a loop's second.
                float e = Read(where, t["exitTime"], tw + ".exitTime", [&] { return Number(t["exitTime"]); });
                if (e < 0) Fail(where, t["exitTime"], tw + ".exitTime: must not be negative, found " + Num(e));
                tr.exitTime = e;
            }
            // With no condition Holds would be true on every frame, and the state would be left as
            // soon as it was first updated.
            if (tr.trigger.empty() && tr.boolName.empty() && !tr.exitTime)
                Fail(where, t, tw + ": needs a condition (trigger, bool or exitTime)");
            c->transitions.push_back(std::move(tr));
        }
    }
    return c;
}

// Needs the keys in time order. No keys gives nullopt, so the property stays untouched; before the
// first key or after the last, that key's value holds. With keys at 1 and 3, a time of 1.5 blends
// them at (1.5 - 1) / (3 - 1) = 0.25.
template <class V, class L>
std::optional<V> SampleKeys(const std::vector<AnimationClip::Key<V>>& keys, float time, L lerp) {
    if (keys.empty()) return std::nullopt;
    if (time <= keys.front().t) return keys.front().value;
    if (time >= keys.back().t) return keys.back().value;
    // The tests above leave time strictly between the first and last key, so b is neither begin
    // nor end. a is at or before time and b after it, which keeps the divisor above 0.
    auto b = std::upper_bound(keys.begin(), keys.end(), time, [](float v, const auto& k) { return v < k.t; });
    auto a = b - 1;
    return lerp(a->value, b->value, (time - a->t) / (b->t - a->t));
}
}  // namespace

// --- poses and clips ---

void LookPose::ApplyTo(AnimatedLook& look) const {
    // Unset properties are skipped, which lets the poses of several tracks be laid over one look
    // in turn.
    if (offset) look.offset = *offset;
    if (scale) look.scale = *scale;
    if (rotation) look.rotation = *rotation;
    if (tint) look.tint = *tint;
    // Must follow tint, which brings an alpha of its own: a clip that keys both shows the tint's
    // colour with the alpha key's opacity.
    if (alpha) look.tint.a = *alpha;
    if (frame) look.frame = *frame;
}

LookPose AnimationClip::Sample(float time) const {
    auto lerpV = [](Vector3 a, Vector3 b, float f) { return Vector3::Lerp(a, b, f); };
    auto lerpF = [](float a, float b, float f) { return a + (b - a) * f; };
    LookPose p;
    p.offset = SampleKeys(offset, time, lerpV);
    p.scale = SampleKeys(scale, time, lerpV);
    p.rotation = SampleKeys(rotation, time, lerpF);
    p.alpha = SampleKeys(alpha, time, lerpF);
    p.tint = SampleKeys(tint, time, [](Color a, Color b, float f) { return Color::Lerp(a, b, f); });
    // Pictures don't blend: the earlier key's frame stays until the time of the next key is
    // reached.
    p.frame = SampleKeys(frame, time, [](const std::string& a, const std::string&, float) { return a; });
    return p;
}

// --- the library ---

void AnimationLibrary::Parse(const JsonFile& file, Clips& clips, Controllers& controllers) {
    // Fills the maps it is given, not the library's own, so a file that fails halfway leaves
    // nothing of itself behind.
    const json& doc = file.json();
    Place top{file, ""};
    if (!doc.is_object()) Fail(top, doc, "expected an object at the top");
    OnlyKeys(doc, {"format", "clips", "controllers", "comment"}, top);
    if (!doc.contains("format") || !doc["format"].is_number_integer())
        Fail(top, doc.contains("format") ? doc["format"] : doc,
             "missing \"format\" (the current format is " + std::to_string(kAnimationFormat) + ")");
    // Tested before the clips and controllers, so a file of another format is refused for its
    // format and not for some detail inside.
    if (int f = doc["format"].get<int>(); f != kAnimationFormat)
        Fail(top, doc["format"],
             "format " + std::to_string(f) + " is not supported (expected " + std::to_string(kAnimationFormat) + ")");
    if (doc.contains("clips")) {
        if (!doc["clips"].is_object()) Fail(top, doc["clips"], "clips: expected an object of named clips");
        for (auto it = doc["clips"].begin(); it != doc["clips"].end(); ++it)
            clips[it.key()] = ParseClip(it.value(), file, it.key());
    }
    if (doc.contains("controllers")) {
        if (!doc["controllers"].is_object()) Fail(top, doc["controllers"], "controllers: expected an object of named controllers");
        for (auto it = doc["controllers"].begin(); it != doc["controllers"].end(); ++it)
            controllers[it.key()] = ParseController(it.value(), file, it.key());
    }
}

// Starts afresh on every call. A file that doesn't parse, or that repeats a name, is left out
// whole while the others still load. Clips and controllers already handed out live on through
// their shared pointers, so after a reload a holder keeps the old one until it looks the name up
// again.
std::vector<std::string> AnimationLibrary::Load() {
    // Set before the reading, so that a library with faults is not read again at each lookup.
    loaded_ = true;
    clips_.clear();
    controllers_.clear();
    std::vector<std::string> problems;
    Content& content = engine_.content();
    for (const std::string& file : content.List("animations")) {
        try {
            Clips clips;
            Controllers controllers;
            JsonFile doc = content.ReadJsonFile(file);
            Place top{doc, ""};
            Parse(doc, clips, controllers);
            // Both checks come before either merge, so one repeated name keeps all of the file
            // out. The file read first keeps the name.
            for (const auto& [n, c] : clips)
                if (auto it = clips_.find(n); it != clips_.end())
                    Fail(top.Sub("clips." + n), doc.json()["clips"][n], "also defined in " + it->second->file);
            for (const auto& [n, c] : controllers)
                if (auto it = controllers_.find(n); it != controllers_.end())
                    Fail(top.Sub("controllers." + n), doc.json()["controllers"][n], "also defined in " + it->second->file);
            // merge would pass over a name that is already there without a word, which is why the
            // repeats are looked for above.
            clips_.merge(clips);
            controllers_.merge(controllers);
        } catch (const ContentError& e) {
            problems.push_back(e.what());
        }
    }
    // States may name clips of any file, so they are checked once all are read.
    for (auto it = controllers_.begin(); it != controllers_.end();) {
        const AnimatorController& c = *it->second;
        // Stops at the first state whose clip is missing, so a controller with several gives one
        // problem for each load.
        auto missing = std::find_if(c.states.begin(), c.states.end(), [&](const auto& s) { return !clips_.count(s.second.clip); });
        if (missing == c.states.end()) {
            ++it;
            continue;
        }
        problems.push_back(FileLine(c.file, missing->second.clipLine) + ": controllers." + c.name + ": states." + missing->first + ".clip: no clip named \"" +
                           missing->second.clip + "\"");
        // Dropped so that Enter can count on the clip of each state. erase returns the next entry,
        // hence a loop header without a step.
        it = controllers_.erase(it);
    }
    for (const auto& p : problems) engine_.log().Write(LogLevel::Error, p);
    return problems;
}

// The lookups go through here, so the files are read when something is first asked for, unless
// Load was called before.
void AnimationLibrary::EnsureLoaded() {
    if (!loaded_) Load();
}

std::shared_ptr<const AnimationClip> AnimationLibrary::FindClip(std::string_view name) {
    EnsureLoaded();
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

std::shared_ptr<const AnimatorController> AnimationLibrary::FindController(std::string_view name) {
    EnsureLoaded();
    auto it = controllers_.find(name);
    return it == controllers_.end() ? nullptr : it->second;
}

std::vector<std::string> AnimationLibrary::ClipNames() {
    EnsureLoaded();
    std::vector<std::string> out;
    for (const auto& [n, c] : clips_) out.push_back(n);
    return out;
}

// --- the playhead ---

double ClipPlayhead::normalizedTime() const {
    // Whole passes plus the share of the current one: two passes and 0.5 s into a 2 s clip give
    // 2.25. A one-shot that has finished stays at 1, and no clip gives 0.
    return clip_ ? passes_ + time_ / clip_->duration : 0.0;
}

// Moves the time on by dt and appends the calls of the events it passes. Each turn of the loop
// plays to the end of the pass at most, and a looping clip carries the rest over. A 1 s loop at
// 0.9 given 0.3 plays to 1, counts a pass and goes on to 0.2.
void ClipPlayhead::Advance(double dt, std::vector<std::string>& events) {
    // A step that is not a number of seconds moves nothing.
    if (!clip_ || finished_ || !std::isfinite(dt)) return;
    const double duration = clip_->duration;
    // A negative step counts as 0. A step of 0 still sends the events at time 0 of a pass that has
    // just begun.
    double remaining = std::max(0.0, dt);
    while (true) {
        // Whole passes beyond the next one are counted, not played: their events are the
        // next pass's, sent once, so a huge step (a fast time scale) costs no more than a small one.
        if (loop_ && time_ == 0 && remaining >= 2 * duration) {
            // With a duration of 1 and 5.25 remaining, rest is 0.25, passes_ rises by 4 and
            // remaining becomes 1.25: one pass is played with its events, then a quarter of the
            // next. A step that begins mid-pass finishes that pass first and gets here on the next
            // turn.
            const double rest = std::fmod(remaining, duration);
            passes_ += std::floor((remaining - rest) / duration) - 1;
            remaining = duration + rest;
        }
        double target = time_ + remaining;
        // Taken before target is cut to the end of the clip. When kEps ends a pass slightly early
        // it is just below 0, and the loop stops at the start of the next pass.
        double over = target - duration;
        if (target + kEps >= duration) target = duration;
        // An event exactly at time_ was sent by the step that arrived there, so the range leaves
        // its start out. A fresh pass has had no such step and includes it; otherwise an event at
        // 0 would never be sent.
        for (const auto& e : clip_->events)
            if ((fresh_ ? e.t >= time_ : e.t > time_) && e.t <= target) events.push_back(e.call);
        fresh_ = false;
        if (target < duration) {
            time_ = target;
            return;
        }
        // A one-shot rests on its last moment, and finished_ makes later calls return at once, so
        // its events are not sent again.
        if (!loop_) {
            time_ = duration;
            finished_ = true;
            return;
        }
        ++passes_;
        time_ = 0;
        fresh_ = true;
        remaining = over;
        if (remaining <= 0) return;
    }
}

// --- shared player parts ---

AnimationLibrary& AnimatedComponent::library() const { return engine().tweens().animations(); }

// Warns with the object's name when the clip is missing, and still returns null for the caller to
// deal with. this->name() is spelt out because the parameter hides the method.
std::shared_ptr<const AnimationClip> AnimatedComponent::FindClip(std::string_view name) const {
    auto clip = library().FindClip(name);
    if (!clip)
        engine().log().Write(LogLevel::Warning, "\"" + this->name() + "\": no animation clip named \"" + std::string(name) + "\"");
    return clip;
}

namespace {
// Gives the look to the renderers of the object and of its children, stopping at a child that has
// an animated component of its own. The root is spared that test, since it carries the component
// that called.
void WriteLook(GameObject& o, const AnimatedLook& look, bool root) {
    if (!root && o.GetComponent<AnimatedComponent>()) return;  // that one animates its own part
    for (Renderer* r : o.GetComponents<Renderer>()) r->look = look;
    for (const auto& child : o.children())
        if (!child->destroyed()) WriteLook(*child, look, false);
}
}  // namespace

void AnimatedComponent::ApplyLook(const AnimatedLook& look) { WriteLook(gameObject(), look, true); }

// Takes names gathered earlier, so no handler runs while a playhead or a list of tracks is being
// walked.
void AnimatedComponent::SendEvents(const std::vector<std::string>& events) {
    for (const auto& name : events) {
        // Tested before each event, as the handler of the one before may have destroyed the
        // object.
        if (destroyed() || gameObject().destroyed()) return;
        // The name goes into warned_ just when nothing handled it, and insert reports true the
        // first time alone, so an event that repeats each loop is logged once.
        if (!gameObject().SendMessage(name) && warned_.insert(name).second)
            engine().log().Write(LogLevel::Warning,
                                 "\"" + this->name() + "\": no component handles animation event \"" + name + "\"");
    }
}

double AnimatedComponent::FrameDelta() const {
    const TimeState& t = engine().time();
    return playTime ? t.playDeltaTime : t.deltaTime;
}

// --- SkeletonAnimation ---

SkeletonAnimation::Track& SkeletonAnimation::TrackAt(int track) {
    // A negative track counts as 0, and tracks in between are made empty. Growing the vector can
    // move them, so a reference from here must not be kept across a call that may add a track.
    size_t i = static_cast<size_t>(std::max(0, track));
    if (tracks_.size() <= i) tracks_.resize(i + 1);
    return tracks_[i];
}

// Replaces what the track plays and drops what was queued behind it. An unknown name empties the
// track and returns false; if no other track plays, the renderers keep their last look.
bool SkeletonAnimation::SetAnimation(int track, std::string_view name, bool loopIt) {
    auto clip = FindClip(name);
    Track& t = TrackAt(track);
    t.queue.clear();
    t.played = 0;
    t.play = clip ? ClipPlayhead(clip, loopIt) : ClipPlayhead();
    // Shows the new clip's first moment now instead of at the next Update.
    Refresh();
    return clip != nullptr;
}

// An unknown name leaves the track and its queue as they were, whereas SetAnimation would empty
// them.
bool SkeletonAnimation::AddAnimation(int track, std::string_view name, bool loopIt, float delay) {
    auto clip = FindClip(name);
    if (!clip) return false;
    TrackAt(track).queue.push_back({std::move(clip), loopIt, delay});
    return true;
}

// A track that doesn't exist is ignored, not created. The renderers keep what the track last wrote
// until another clip is applied.
void SkeletonAnimation::ClearTrack(int track) {
    if (track >= 0 && static_cast<size_t>(track) < tracks_.size()) tracks_[static_cast<size_t>(track)] = Track{};
}

std::string SkeletonAnimation::currentAnimation(int track) const {
    if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return {};
    const AnimationClip* c = tracks_[static_cast<size_t>(track)].play.clip();
    return c ? c->name : std::string();
}

void SkeletonAnimation::Start() {
    // An animation set in code before Start wins over the one named in the field.
    if (!animationName.empty() && currentAnimation(0).empty()) SetAnimation(0, animationName, loop);
}

// Plays a track for dt and moves to the queued clips as they fall due, through several in one step
// if dt is long enough. With a 1 s clip at 0.9, one clip queued without delay and dt 0.3, the old
// clip gets 0.1 and the new one 0.2.
void SkeletonAnimation::Advance(Track& t, double dt, std::vector<std::string>& events) {
    double remaining = std::max(0.0, dt);
    while (true) {
        if (t.queue.empty()) {
            // An empty track does not count time, so a later AddAnimation waits its full delay.
            if (t.play.clip()) {
                t.play.Advance(remaining, events);
                t.played += remaining;
            }
            return;
        }
        // Due after one pass of the current clip plus the delay, measured against played, which
        // looping doesn't reset. Behind a 2 s clip, a delay of -0.5 takes over at 1.5 s; behind a
        // loop that has already run 5 s, a clip with no delay takes over at once. An empty track
        // waits for the delay alone.
        double due = (t.play.clip() ? t.play.clip()->duration : 0.0) + t.queue.front().delay;
        double until = due - t.played;
        if (remaining + kEps < until) {
            t.play.Advance(remaining, events);
            t.played += remaining;
            return;
        }
        // until is negative when the queued clip is overdue; the step is then 0 and the new clip
        // gets all the time that remains.
        double step = std::max(0.0, until);
        // The old clip is played up to the hand-over before it is replaced, so events at its very
        // end are still sent.
        t.play.Advance(step, events);
        remaining = std::max(0.0, remaining - step);
        Queued next = std::move(t.queue.front());
        t.queue.pop_front();
        t.play = ClipPlayhead(std::move(next.clip), next.loop);
        t.played = 0;
    }
}

void SkeletonAnimation::Refresh() {
    // Higher tracks win for the properties they key.
    AnimatedLook look;
    bool any = false;
    for (const auto& t : tracks_)
        if (t.play.clip()) {
            any = true;
            t.play.Sample().ApplyTo(look);
        }
    // With no clip on any track nothing is written, since a default look would wipe the one the
    // renderers have.
    if (any) ApplyLook(look);
}

void SkeletonAnimation::Update() {
    std::vector<std::string> events;
    double dt = FrameDelta() * timeScale;
    // The events of all tracks are gathered first and sent after Refresh: a handler may call
    // SetAnimation, which can resize tracks_ and would break this loop.
    for (auto& t : tracks_) Advance(t, dt, events);
    Refresh();
    SendEvents(events);
}

void SkeletonAnimation::DumpState(json& out) const {
    out["animation"] = currentAnimation(0);
    if (tracks_.size() > 1) {
        json tracks = json::array();
        for (size_t i = 0; i < tracks_.size(); ++i) tracks.push_back(currentAnimation(static_cast<int>(i)));
        out["tracks"] = std::move(tracks);
    }
}

// --- Animator ---

void Animator::ResetTrigger(std::string_view name) {
    if (auto it = triggers_.find(name); it != triggers_.end()) triggers_.erase(it);
}

bool Animator::GetBool(std::string_view name) const {
    // A bool that was never set reads as false, so a transition that asks for false can hold from
    // the start.
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

// Looks the controller up once and remembers the outcome, so a missing one is warned about a
// single time however often Play is called. A name put in controller later is not looked up here
// again.
bool Animator::Bind() {
    if (bound_) return ctrl_ != nullptr;
    bound_ = true;
    if (controller.empty()) {
        engine().log().Write(LogLevel::Warning, "\"" + name() + "\": Animator has no controller");
        return false;
    }
    ctrl_ = library().FindController(controller);
    if (!ctrl_) engine().log().Write(LogLevel::Warning, "\"" + name() + "\": no animator controller named \"" + controller + "\"");
    return ctrl_ != nullptr;
}

void Animator::Enter(const AnimatorController::State& s) {
    // Points into the controller's own map; ctrl_ shares ownership of the controller, which keeps
    // the pointer good even after the library reloads.
    state_ = &s;
    // The library checked that every state's clip exists.
    auto clip = library().FindClip(s.clip);
    // The state's own loop setting wins when it has one, otherwise the clip's counts.
    bool loopIt = s.loop.value_or(clip && clip->loop);
    play_ = ClipPlayhead(std::move(clip), loopIt);
    // Built from a default look, so properties the new clip doesn't key go back to their defaults
    // instead of keeping the last state's values.
    AnimatedLook look;
    play_.Sample().ApplyTo(look);
    ApplyLook(look);
}

// Goes straight to a state without looking at transitions, and leaves triggers as they are. Called
// before Start it stands, because Start enters the start state when there is none yet. Naming the
// current state plays it again from the beginning.
bool Animator::Play(std::string_view state) {
    if (!Bind()) return false;
    auto it = ctrl_->states.find(state);
    if (it == ctrl_->states.end()) {
        engine().log().Write(LogLevel::Warning, "\"" + name() + "\": controller \"" + ctrl_->name + "\" has no state \"" +
                                                    std::string(state) + "\"");
        return false;
    }
    Enter(it->second);
    return true;
}

void Animator::Start() {
    if (!state_ && Bind()) Enter(ctrl_->states.find(ctrl_->start)->second);
}

// The conditions a transition names must all hold together; those it leaves out don't count.
bool Animator::Holds(const AnimatorController::Transition& tr) const {
    if (!tr.trigger.empty() && !triggers_.count(tr.trigger)) return false;
    if (!tr.boolName.empty() && GetBool(tr.boolName) != tr.boolValue) return false;
    // A clip that doesn't loop stops at 1, so an exitTime of 1 means its end and one of 1.5 is
    // never reached. kEps forgives a sum of frame times that falls just short.
    if (tr.exitTime && play_.normalizedTime() + kEps < *tr.exitTime) return false;
    return true;
}

void Animator::Update() {
    // Stays null while no controller was found or no state has been entered, and ctrl_ must not be
    // used then.
    if (!state_) return;
    std::vector<std::string> events;
    play_.Advance(FrameDelta() * speed * state_->speed, events);
    AnimatedLook look;
    play_.Sample().ApplyTo(look);
    ApplyLook(look);
    // One transition a frame; "any" transitions never re-enter the state they lead to.
    for (const auto& tr : ctrl_->transitions) {
        bool applies = tr.from.empty() ? tr.to != state_->name : tr.from == state_->name;
        // Transitions are tried in the order of the file, and the first that holds wins.
        if (!applies || !Holds(tr)) continue;
        // A trigger is used up by the transition it sets off. One that no transition can take yet
        // stays set and may fire in a later state.
        if (!tr.trigger.empty()) ResetTrigger(tr.trigger);
        Enter(ctrl_->states.find(tr.to)->second);
        break;
    }
    // These belong to the state that was playing when the frame began, even if a transition has
    // just left it. They go last because a handler may call Play and replace state_ and play_.
    SendEvents(events);
}

void Animator::DumpState(json& out) const {
    out["controller"] = controller;
    out["state"] = currentState();
}

// --- Animation ---

bool Animation::Play(std::string_view name) {
    auto c = FindClip(name);
    if (!c) {
        // An unknown name stops what was playing, and the renderers keep their last look.
        play_ = {};
        return false;
    }
    // Read first, because the move on the next line leaves c empty.
    bool loopIt = c->loop;
    play_ = ClipPlayhead(std::move(c), loopIt);
    AnimatedLook look;
    play_.Sample().ApplyTo(look);
    ApplyLook(look);
    return true;
}

void Animation::Start() {
    // Does nothing when Play was already called, so a clip chosen in code is not replaced.
    if (playAutomatically && !clip.empty() && !play_.clip()) Play(clip);
}

void Animation::Update() {
    if (!isPlaying()) return;
    std::vector<std::string> events;
    play_.Advance(FrameDelta(), events);
    AnimatedLook look;
    play_.Sample().ApplyTo(look);
    ApplyLook(look);
    // Sent after the look is written: a handler may call Play, and its first moment must not be
    // overwritten by the old clip's.
    SendEvents(events);
}

void Animation::DumpState(json& out) const {
    out["clip"] = currentClip();
    out["isPlaying"] = isPlaying();
}

void SelfDestroy::Start() {
    // 0 or less sets no timer, and the object stays until something else destroys it, such as
    // OnAnimationComplete.
    if (seconds <= 0) return;
    if (playTime)
        engine().DestroyAfterPlay(&gameObject(), seconds);
    else
        engine().Destroy(&gameObject(), seconds);
}

// Registered by name below, so a clip can end its object with an event that calls
// OnAnimationComplete, whatever seconds says.
void SelfDestroy::OnAnimationComplete() { engine().Destroy(&gameObject()); }

// The strings are the names these types, fields and methods are registered under. Renaming a C++
// member must leave its string alone, or data that uses the name no longer matches.
void RegisterAnimationTypes(ComponentRegistry& registry) {
    registry.Register<SelfDestroy>("SelfDestroy")
        .Field("seconds", &SelfDestroy::seconds)
        .Field("playTime", &SelfDestroy::playTime)
        .Method("OnAnimationComplete", &SelfDestroy::OnAnimationComplete);
    registry.Register<SkeletonAnimation>("SkeletonAnimation")
        .Field("animationName", &SkeletonAnimation::animationName)
        .Field("loop", &SkeletonAnimation::loop)
        .Field("timeScale", &SkeletonAnimation::timeScale)
        .Field("playTime", &SkeletonAnimation::playTime);
    registry.Register<Animator>("Animator")
        .Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed)
        .Field("playTime", &Animator::playTime);
    registry.Register<Animation>("Animation")
        .Field("clip", &Animation::clip)
        .Field("playAutomatically", &Animation::playAutomatically)
        .Field("playTime", &Animation::playTime);
}

}  // namespace platform
