#include "chain/SphereController.h"

#include <algorithm>

#include "chain/PlayHooks.h"
#include "chain/Sphere.h"
#include "chain/SphereControllerHelpers.h"
#include "core/GameState.h"
#include "core/ListBalls.h"
#include "core/MonoUtils.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace chain {

using platform::Ref;
using platform::Vector3;
using controller_detail::ColourCount;
using controller_detail::Now;

namespace {
// A shot still settling in behind the last ball is not a chain ball yet: a ball spawned
// behind it would follow a ball that is itself placed from that new ball, and the two run
// off along the path together, through whatever lies ahead.
bool LastBallJoining(const std::vector<Ref<Sphere>>& spheres) {
    const Sphere* last = spheres.empty() ? nullptr : spheres.back().get();
    return last && last->status == Sphere::Status::Joining;
}

// A last part standing still with nothing behind it (what pushed it in was shot away)
// takes no follower: hung on it, the new ball would stand too, and with no room behind
// them nothing more would ever come in. The new ball rolls in on its own and pushes it.
bool LastPartStands(const std::vector<Ref<Sphere>>& spheres) {
    Sphere* last = spheres.empty() ? nullptr : spheres.back().get();
    if (!last || last->status != Sphere::Status::Moving) return false;
    const Sphere* head = Sphere::GetHead(last);
    return head && head->started() && head->direction() == 1 && !head->reversal && !head->tweeningTo && head->speed <= 0;
}

// Spacing of touching balls, and room for one more ball between two.
constexpr float kSpacing = Sphere::SPACING;
constexpr float kRoom = Sphere::ROOM;
constexpr float kFirstWaitSeconds = 0.5f;
constexpr float kTraceSeconds = 3.0f;
constexpr float kDelayPollSeconds = 0.2f;
constexpr float kEmptyBoardSeconds = 1.0f;
constexpr float kRoomPollSeconds = 1.0f;
// The second path's first wave comes this many whole seconds later (inclusive).
constexpr int kSecondPathDelayMin = 4;
constexpr int kSecondPathDelayMax = 7;

Sphere* SphereOf(platform::GameObject* o) { return o ? o->GetComponent<Sphere>() : nullptr; }

Sphere* FromTemplate(const platform::TemplateRef& t) {
    if (t.empty()) {
        platform::Log::Error("a marble template is not set on MonoUtils");
        return nullptr;
    }
    Sphere* s = SphereOf(platform::Engine::Get().Instantiate(t));
    if (!s) platform::Log::Error("template \"" + t.name + "\" has no Sphere");
    return s;
}

Sphere* FromList(const std::vector<platform::TemplateRef>& list, int i) {
    if (i < 0 || i >= static_cast<int>(list.size())) {
        platform::Log::Error("no marble template for colour " + std::to_string(i));
        return nullptr;
    }
    return FromTemplate(list[i]);
}
}  // namespace

// --- spawning ---

platform::Task SphereController::SpawnSequence() {
    co_await platform::Wait(kFirstWaitSeconds);
    auto* mono = core::MonoUtils::instance;
    int traceIndex = level.numPaths - 1;
    if (mono && traceIndex >= 0 && traceIndex < static_cast<int>(mono->trace.size())) {
        if (Sphere* runner = FromTemplate(mono->trace[traceIndex])) runner->Init(*this);
    }
    co_await platform::Wait(kTraceSeconds);

    // A copy: the level record must not change under a running sequence.
    const std::vector<core::Attack> waves = level.attacks;
    for (size_t w = 0; w < waves.size(); ++w) {
        const core::Attack& wave = waves[w];
        beginDelayTime = Now();
        while (Now() - beginDelayTime < wave.delay) {
            co_await platform::Wait(kDelayPollSeconds);
            // An empty board need not sit out the whole delay.
            if (spheres.empty()) {
                co_await platform::Wait(kEmptyBoardSeconds);
                break;
            }
        }
        if (w == 0 && index == 1)
            co_await platform::Wait(static_cast<float>(platform::Random::Range(kSecondPathDelayMin, kSecondPathDelayMax + 1)));
        while (isPausing && Now() < endPausedTime) co_await platform::Wait(endPausedTime - Now());
        while (core::GameState::IsBackwarding() || (!spheres.empty() && DistanceToLast() < kRoom))
            co_await platform::Wait(kRoomPollSeconds);
        if (wave.IsRandom())
            co_await SpawnRandomWave(wave);
        else
            co_await SpawnListedWave(wave);
    }
    completeSpawning = true;
    // A board cleared before the last wave was through has no marble left whose end would
    // complete the path: it is complete now.
    if (spheres.empty())
        if (auto* driver = LevelDriver::instance) driver->OnCompletePath(index);
}

platform::Task SphereController::SpawnRandomWave(core::Attack wave) {
    lastSphere = platform::Random::Range(0, std::max(1, ColourCount(level.numColors)));
    int count = platform::Random::Range(wave.ballFrom, wave.ballTo + 1);
    std::vector<int> candidates;
    for (int k = 2; k <= count; ++k) candidates.push_back(k);
    const std::vector<int> hidden = GetRandomValues(candidates, wave.numHidden);
    const std::vector<int> black = GetRandomValues(candidates, wave.numBlack);
    const std::vector<int> ghost = GetRandomValues(candidates, wave.numGhost);
    auto in = [](const std::vector<int>& set, int k) { return std::find(set.begin(), set.end(), k) != set.end(); };

    Spawn(true);
    endSlowDownTime = Now() + GetSlowDownTime();
    co_await platform::NextFrame();
    while (count > 0) {
        if (spheres.empty()) {
            if (count != 1) Spawn(true);
            --count;
        } else if (!LastBallJoining(spheres)) {
            float d = DistanceToLast();
            if (d >= kRoom) {
                // Behind a gap the pusher comes in on its own too: hung on a part that
                // stopped there, nothing would ever move that part again.
                if (count == 1)
                    Spawn(true, Type::Pusher);
                else
                    Spawn(true);
                --count;
            } else if (const bool stands = LastPartStands(spheres); stands || d >= kSpacing) {
                std::optional<Type> kind;
                if (count == 1)
                    kind = Type::Pusher;
                else if (in(hidden, count))
                    kind = Type::Hidden;
                else if (in(black, count))
                    kind = Type::Black;
                else if (in(ghost, count))
                    kind = Type::Ghost;
                Spawn(stands, kind);
                --count;
            }
        }
        co_await platform::NextFrame();
    }
}

platform::Task SphereController::SpawnListedWave(core::Attack wave) {
    const std::vector<core::BallToken> tokens = core::ParseListBalls(wave.listBalls, engine().random(), level.numColors);
    for (size_t t = 0; t < tokens.size(); ++t) {
        Sphere* s = nullptr;
        if (t == 0) {
            s = Spawn(true, tokens[t].type);
            endSlowDownTime = Now() + GetSlowDownTime();
        } else {
            for (;;) {
                if (spheres.empty()) {
                    s = Spawn(true, tokens[t].type);
                    break;
                }
                if (LastBallJoining(spheres)) {
                    co_await platform::NextFrame();
                    continue;
                }
                float d = DistanceToLast();
                if (d >= kRoom || LastPartStands(spheres)) {
                    s = Spawn(true, tokens[t].type);
                    break;
                }
                if (d >= kSpacing) {
                    s = Spawn(false, tokens[t].type);
                    break;
                }
                co_await platform::NextFrame();
            }
        }
        if (s) s->iceLayer = tokens[t].iceLayer;
    }
    // The pusher follows the last ball, unless an explosion has just left a gap behind it.
    if (!spheres.empty()) Spawn(DistanceToLast() >= kRoom || LastPartStands(spheres), Type::Pusher);
}

float SphereController::GetSlowDownTime() const {
    float share = level.numPaths == 1 ? 1.0f : 0.5f;
    return share * (spheres.size() < 10 ? Sphere::SLOWDOWN_TIME_LONG : Sphere::SLOWDOWN_TIME_SHORT);
}

Sphere* SphereController::Spawn(bool isLeader, std::optional<Type> type) {
    Sphere* s = type ? Spawn(*type) : SpawnRandom();
    if (!s) return nullptr;
    s->transform().SetParent(&transform(), true);
    s->Init(*this);
    if (!isLeader && !spheres.empty()) s->SetLeader(spheres.back().get());
    Subscribe(*s);
    s->Move();
    spheres.push_back(s->Self<Sphere>());
    if (s->type == Type::Pusher) listPushers.push_back(s->Self<Sphere>());
    if (Sphere::IsNormal(s->type)) Add2ListTypes(s->type);
    if (s->type == Type::Hidden) Add2ListTypes(s->hiddenType);
    return s;
}

void SphereController::Subscribe(Sphere& sphere) {
    Ref<SphereController> self = Self<SphereController>();
    sphere.onDestroyed.push_back([self](Sphere& ball) {
        if (SphereController* c = self.get()) c->OnSphereDestroyed(ball);
    });
}

Sphere* SphereController::Spawn(std::optional<Type> type) {
    auto* mono = core::MonoUtils::instance;
    if (!mono) {
        platform::Log::Error("no MonoUtils in the scene to spawn marbles from");
        return nullptr;
    }
    const int n = ColourCount(attacks.numColors);
    if (!type) {
        int c = currentTypes.empty()
                    ? platform::Random::Range(0, n)
                    : static_cast<int>(currentTypes[platform::Random::Range(0, static_cast<int>(currentTypes.size()))].type);
        return FromList(mono->spheres, c);
    }
    switch (*type) {
        case Type::MultiColor: return FromTemplate(mono->multiColor);
        case Type::Bomb: return FromTemplate(mono->bomb);
        case Type::Fire: return FromTemplate(mono->fire);
        case Type::Thunder: return FromTemplate(mono->Thunder);
        case Type::BombTime: return FromTemplate(mono->BombTime);
        case Type::Pusher: return FromTemplate(mono->pusher);
        case Type::Ultimate: return FromTemplate(mono->Ultimate);
        case Type::Ghost: return FromTemplate(mono->Ghost);
        case Type::Black: return FromTemplate(mono->black);
        case Type::Color: {
            int c = platform::Random::Range(0, n);
            Sphere* s = FromList(mono->sphereColors, c);
            if (s) s->colorIndex = c;
            return s;
        }
        case Type::Hidden: {
            Sphere* s = FromTemplate(mono->hidden);
            if (s) s->hiddenType = static_cast<Type>(GetNormalRandom());
            return s;
        }
        case Type::Sphere1:
        case Type::Sphere2:
        case Type::Sphere3:
        case Type::Sphere4:
        case Type::Sphere5: return FromList(mono->spheres, static_cast<int>(*type));
        default:
            platform::Log::Error(std::string("no chain marble of kind ") + core::ToString(*type));
            return nullptr;
    }
}

Sphere* SphereController::SpawnRandom() {
    auto* mono = core::MonoUtils::instance;
    if (!mono) {
        platform::Log::Error("no MonoUtils in the scene to spawn marbles from");
        return nullptr;
    }
    return FromList(mono->spheres, GetNormalRandom());
}

std::vector<int> SphereController::GetRandomValues(std::vector<int>& arr, int num) {
    std::vector<int> out;
    for (int k = 0; k < num && !arr.empty(); ++k) {
        int i = platform::Random::Range(0, static_cast<int>(arr.size()));
        out.push_back(arr[i]);
        arr.erase(arr.begin() + i);
    }
    return out;
}

}  // namespace chain
