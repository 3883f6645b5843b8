/*
 * Turns a list of points into a timed stream of flyers. Awake folds the content's tween settings
 * into tweenArgs, which must happen before a flight for them to count. DoTask settles the points
 * and hands them to the Fly coroutine, which instantiates the flyers and gives each its own tween.
 * The tween names an arrival message, and the two small components at the top answer that name by
 * destroying their own object.
 */
#include "level/SpawnAndMoveObjects.h"

#include <array>
#include <utility>

#include "core/GameState.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace level {

namespace {
constexpr const char* kArrivalMessage = "OnMoveComplete";

constexpr std::array<std::pair<const char*, platform::EaseType>, 12> kEases = {{
    {"Linear", platform::EaseType::Linear},
    {"EaseInQuad", platform::EaseType::EaseInQuad},
    {"EaseOutQuad", platform::EaseType::EaseOutQuad},
    {"EaseInOutQuad", platform::EaseType::EaseInOutQuad},
    {"EaseInCubic", platform::EaseType::EaseInCubic},
    {"EaseOutCubic", platform::EaseType::EaseOutCubic},
    {"EaseInOutCubic", platform::EaseType::EaseInOutCubic},
    {"EaseInSine", platform::EaseType::EaseInSine},
    {"EaseOutSine", platform::EaseType::EaseOutSine},
    {"EaseInOutSine", platform::EaseType::EaseInOutSine},
    {"EaseOutBack", platform::EaseType::EaseOutBack},
    {"Spring", platform::EaseType::Spring},
}};
constexpr std::array<std::pair<const char*, platform::LoopType>, 3> kLoops = {{
    {"None", platform::LoopType::None},
    {"Loop", platform::LoopType::Loop},
    {"PingPong", platform::LoopType::PingPong},
}};

// The match is exact, including case; on a miss or a non-string value, out keeps what it held.
template <class E, size_t N>
bool ByName(const std::array<std::pair<const char*, E>, N>& table, const nlohmann::json& j, E& out) {
    if (!j.is_string()) return false;
    for (const auto& [name, value] : table)
        if (j.get<std::string>() == name) {
            out = value;
            return true;
        }
    return false;
}
}  // namespace

void Coin::OnMoveComplete() { engine().Destroy(&gameObject()); }
void OnComplete::OnMoveComplete() { engine().Destroy(&gameObject()); }

bool SpawnAndMoveObjects::ReadTweenArgs(const nlohmann::json& j, platform::TweenArgs& args, std::string& why) {
    if (j.is_null()) return true;
    if (!j.is_object()) {
        why = "tweenArgs: expected an object";
        return false;
    }
    for (const auto& [key, value] : j.items()) {
        if (key == "speed") {
            if (!value.is_number()) {
                why = "tweenArgs.speed: expected a number";
                return false;
            }
            args.speed = value.get<float>();
        } else if (key == "easeType") {
            if (!ByName(kEases, value, args.ease)) {
                why = "tweenArgs.easeType: unknown ease " + value.dump();
                return false;
            }
        } else if (key == "loopType") {
            if (!ByName(kLoops, value, args.loop)) {
                why = "tweenArgs.loopType: unknown loop " + value.dump();
                return false;
            }
        } else {
            why = "tweenArgs: unknown field \"" + key + "\"";
            return false;
        }
    }
    return true;
}

void SpawnAndMoveObjects::Awake() {
    std::string why;
    // Parsing works on a copy because ReadTweenArgs may fail after storing some fields: with a
    // good speed and an unknown easeType, the new speed is dropped too and tweenArgs stays as it
    // was.
    platform::TweenArgs read = tweenArgs;
    if (ReadTweenArgs(tweenArgsContent, read, why))
        tweenArgs = std::move(read);
    else
        platform::Log::Error(gameObject().name() + ": SpawnAndMoveObjects " + why);
}

// Not a coroutine itself, so the points are copied at the call, not when the task first runs. Set
// waypoints win over path, and path entries whose object is gone are skipped.
platform::Task SpawnAndMoveObjects::DoTask() {
    std::vector<platform::Vector3> points = waypoints;
    if (points.empty())
        for (const auto& p : path)
            if (auto* o = p.get()) points.push_back(o->transform().position());
    return Fly(std::move(points));
}

platform::Task SpawnAndMoveObjects::Fly(std::vector<platform::Vector3> points) {
    // Must come before points.front(), which is undefined on an empty vector; such a call does not
    // count as a flight.
    if (points.empty() || flyerTemplate.empty()) co_return;
    ++flightsStarted_;
    for (int i = 0; i < quality; ++i) {
        if (platform::GameObject* flyer = engine().Instantiate(flyerTemplate, points.front())) {
            // A fresh copy for each flyer, since it is moved into the tween; the two fields set
            // here override whatever tweenArgs holds.
            platform::TweenArgs args = tweenArgs;
            args.playTime = true;
            args.oncomplete = kArrivalMessage;
            platform::Tween::MoveTo(*flyer, points, std::move(args));
        }
        // The wait also follows the last flyer: with 5 flyers and a gap of 0.05, the task ends
        // about 0.25 s after the first one leaves.
        co_await core::GameState::WaitPlaying(gapTime);
    }
}

void SpawnAndMoveObjects::DumpState(nlohmann::json& out) const {
    out["quality"] = quality;
    out["waypoints"] = waypoints.size();
    out["flights"] = flightsStarted_;
}

}  // namespace level
