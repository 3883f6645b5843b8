#include "chain/SphereController.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <nlohmann/json.hpp>

#include "chain/BossCounters.h"
#include "chain/MarbleTemplates.h"
#include "chain/PathGeometry.h"
#include "chain/Paths.h"
#include "chain/PlayHooks.h"
#include "chain/Sphere.h"
#include "core/Const.h"
#include "core/GameState.h"
#include "core/ListBalls.h"
#include "core/MonoUtils.h"
#include "core/Scores.h"
#include "meta/Sound.h"
#include "meta/Timer.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/Random.h"
#include "platform/Registry.h"
#include "platform/Sprite.h"

// One class, in the order of its header: the path and distances, creation and the frame,
// spawning, colours and the census, joining and matching, special shots, chain-wide
// effects, the final bonus of a cleared path, the state dump.

namespace chain {

using platform::Ref;
using platform::Vector3;

// Enrolled so a reset puts these back to their start-up values.
const bool kStaticsKept = platform::ProcessState::Keep(
    SphereController::attacks, SphereController::currentTypes, SphereController::lastSphere,
    SphereController::sameSpheres, SphereController::beginDelayTime, SphereController::isPausing,
    SphereController::endPausedTime, SphereController::endBackwardingTime, SphereController::a);

namespace {
// The spawn sequence's clock: play time, so a wave's delay stands while the level is held.
float Now() { return core::GameState::PlayNow(); }

// The colours the level plays with: its own count, at most the scene's colour templates.
int ColourCount(int levelColours) {
    auto* mono = core::MonoUtils::instance;
    return mono ? std::min(static_cast<int>(mono->spheres.size()), levelColours) : 0;
}

const std::vector<Vector3> kNoWaypoints;
}  // namespace

// The result is a reference into the Paths instance, or to the static empty list when there is no
// path set or the index is out of its range. Callers therefore test for empty, never for null.
const std::vector<Vector3>& SphereController::waypoints() const {
    Paths* p = Paths::instance;
    if (!p || index < 0 || index >= static_cast<int>(p->waypoints.size())) return kNoWaypoints;
    return p->waypoints[index];
}

std::optional<Vector3> SphereController::GetPosition(Vector3 marker, int pathMarker, int side, float distance,
                                                     int& pathIndex) const {
    return PathGeometry::GetPosition(waypoints(), marker, pathMarker, side, distance, pathIndex);
}

// Straight-line distance from the entry, not arc length. The list must not be empty, as back() on
// an empty vector is undefined. Without a path the answer is 0, which the spawners read as no room
// yet.
float SphereController::DistanceToLast() const {
    const auto& w = waypoints();
    Sphere* last = spheres.back().get();
    if (w.empty() || !last) return 0;
    return Vector3::Distance(w[0], last->transform().position());
}

// Distance from the front ball to the end of the path, rounded to two decimals: 12.3456 becomes
// 1234.56, then 1235, then 12.35. Needs a non-empty list.
float SphereController::KhoangCachLo() const {
    Sphere* first = spheres.front().get();
    if (!first) return 0;
    return std::round(first->GetDistanceToEnd() * 100.0f) / 100.0f;
}

// --- creation and driving ---

SphereController::SphereController(core::Attacks lvl, int i) : level(std::move(lvl)), index(i) {}

void SphereController::Awake() {
    // The census is static and outlives a controller, so counts left by an earlier board must go
    // before this one adds its own.
    SetInstance();
    currentTypes.clear();
}

void SphereController::OnDestroy() {
    ClearInstance();
}

void SphereController::Start() {
    SetUpBoard();
    if (auto* shooter = ShotLauncher::instance) shooter->SetUp(level);
    StartCoroutine(SpawnSequence());
}

void SphereController::SetUpBoard() {
    defaultSpeed = level.speed;
    auto& eng = engine();
    // Destroyed at once: the new path set must be the only one from here on.
    for (const char* tag : {"Quad", "Paths"})
        for (platform::GameObject* o : eng.FindGameObjectsWithTag(tag)) eng.Destroy(o);
    for (const platform::TemplateRef* t : {&level.quad, &level.paths}) {
        if (t->empty()) continue;
        Vector3 at = eng.content().TemplatePosition(t->name).value_or(Vector3{});
        eng.Instantiate(*t, at);
    }
}

void SphereController::Update() {
    // Front to back, so a leader has moved before its follower is placed; a ball may
    // leave the list during its own step.
    for (size_t i = 0; i < spheres.size(); ++i)
        if (Sphere* s = spheres[i].get()) s->MyUpdate();
    // Each entry is taken out before it runs, and the list is read afresh on every pass, so a late
    // step may add further balls and they are still handled in this frame.
    while (!lateUpdateSpheres.empty()) {
        Ref<Sphere> s = lateUpdateSpheres.front();
        lateUpdateSpheres.erase(lateUpdateSpheres.begin());
        if (Sphere* b = s.get()) b->MyLateUpdate();
    }
}

// --- bookkeeping ---

void SphereController::OnSphereDestroyed(Sphere& ball) {
    auto drop = [&ball](std::vector<Ref<Sphere>>& list) {
        // By identity: the ball's object already reads as destroyed.
        std::erase_if(list, [&ball](const Ref<Sphere>& r) { return r.weak().lock().get() == &ball; });
    };
    drop(spheres);
    // A revealed hidden ball already carries its colour as its type and is taken off here; one
    // still hidden is taken off by hiddenType below. Either way it leaves the census once.
    if (Sphere::IsNormal(ball.type)) RemoveFromListTypes(ball.type);
    if (ball.type == Type::Pusher) drop(listPushers);
    if (ball.type == Type::MultiColor) drop(listMultiColors);
    if (ball.type == Type::Hidden) RemoveFromListTypes(ball.hiddenType);
    if (spheres.empty() && completeSpawning) {
        GiveComplimentOnComplete(ball);
        if (auto* driver = LevelDriver::instance) driver->OnCompletePath(index);
    }
}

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
}  // namespace

// --- spawning ---

platform::Task SphereController::SpawnSequence() {
    co_await core::GameState::WaitPlaying(kFirstWaitSeconds);
    auto* mono = core::MonoUtils::instance;
    int traceIndex = level.numPaths - 1;
    if (mono && traceIndex >= 0 && traceIndex < static_cast<int>(mono->trace.size())) {
        if (Sphere* runner = MarbleFromTemplate(mono->trace[traceIndex])) runner->Init(*this);
    }
    co_await core::GameState::WaitPlaying(kTraceSeconds);

    // A copy: the level record must not change under a running sequence.
    const std::vector<core::Attack> waves = level.attacks;
    for (size_t w = 0; w < waves.size(); ++w) {
        const core::Attack& wave = waves[w];
        beginDelayTime = Now();
        while (Now() - beginDelayTime < wave.delay) {
            co_await core::GameState::WaitPlaying(kDelayPollSeconds);
            // An empty board need not sit out the whole delay.
            if (spheres.empty()) {
                co_await core::GameState::WaitPlaying(kEmptyBoardSeconds);
                break;
            }
        }
        if (w == 0 && index == 1)
            co_await core::GameState::WaitPlaying(
                static_cast<float>(platform::Random::Range(kSecondPathDelayMin, kSecondPathDelayMax + 1)));
        while (isPausing && Now() < endPausedTime) co_await core::GameState::WaitPlaying(endPausedTime - Now());
        while (core::GameState::IsBackwarding() || (!spheres.empty() && DistanceToLast() < kRoom))
            co_await core::GameState::WaitPlaying(kRoomPollSeconds);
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

// Makes a ball and enters it into the chain. The leader must be linked before push_back, because
// afterwards back() would be the new ball itself. With isLeader set there is no link, and the ball
// runs as the head of a new segment. Returns none, with nothing entered, when the template fails.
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
    // Only normal colours and the colour beneath a hidden ball are counted. OnSphereDestroyed
    // takes off by the same rule, and the two have to stay in step.
    if (Sphere::IsNormal(s->type)) Add2ListTypes(s->type);
    if (s->type == Type::Hidden) Add2ListTypes(s->hiddenType);
    return s;
}

// The callback holds a handle instead of this, so a ball destroyed after its controller finds none
// and does nothing. Each ball must be subscribed once, or its colour would be taken off the census
// twice.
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
        return MarbleFromList(mono->spheres, c);
    }
    switch (*type) {
        case Type::MultiColor: return MarbleFromTemplate(mono->multiColor);
        case Type::Bomb: return MarbleFromTemplate(mono->bomb);
        case Type::Fire: return MarbleFromTemplate(mono->fire);
        case Type::Thunder: return MarbleFromTemplate(mono->Thunder);
        case Type::BombTime: return MarbleFromTemplate(mono->BombTime);
        case Type::Pusher: return MarbleFromTemplate(mono->pusher);
        case Type::Ultimate: return MarbleFromTemplate(mono->Ultimate);
        case Type::Ghost: return MarbleFromTemplate(mono->Ghost);
        case Type::Black: return MarbleFromTemplate(mono->black);
        case Type::Color: {
            int c = platform::Random::Range(0, n);
            Sphere* s = MarbleFromList(mono->sphereColors, c);
            if (s) s->colorIndex = c;
            return s;
        }
        case Type::Hidden: {
            Sphere* s = MarbleFromTemplate(mono->hidden);
            if (s) s->hiddenType = static_cast<Type>(GetNormalRandom());
            return s;
        }
        case Type::Sphere1:
        case Type::Sphere2:
        case Type::Sphere3:
        case Type::Sphere4:
        case Type::Sphere5: return MarbleFromList(mono->spheres, static_cast<int>(*type));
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
    return MarbleFromList(mono->spheres, GetNormalRandom());
}

// Draws without putting back and shortens the caller's list, which is how several calls on one
// list give separate sets. Asking for more than there is returns all that is left.
std::vector<int> SphereController::GetRandomValues(std::vector<int>& arr, int num) {
    std::vector<int> out;
    for (int k = 0; k < num && !arr.empty(); ++k) {
        int i = platform::Random::Range(0, static_cast<int>(arr.size()));
        out.push_back(arr[i]);
        arr.erase(arr.begin() + i);
    }
    return out;
}

// --- colours ---

namespace {
// Weight of each colour offset 1..4 in the colour generator; offset 0 weighs sameBallCoef.
constexpr float kOtherColourWeight = 100;
}  // namespace

int SphereController::NumColours() { return ColourCount(attacks.numColors); }

int SphereController::GetNormalRandom() {
    const int n = ColourCount(attacks.numColors);
    if (n <= 0) return 0;
    const std::array<float, 5> weights = {static_cast<float>(attacks.sameBallCoef), kOtherColourWeight,
                                          kOtherColourWeight, kOtherColourWeight, kOtherColourWeight};
    float total = 0;
    for (float w : weights) total += w;
    float rest = platform::Random::value() * total;
    int k = static_cast<int>(weights.size()) - 1;
    for (int i = 0; i < static_cast<int>(weights.size()); ++i) {
        if (weights[i] > rest) {
            k = i;
            break;
        }
        rest -= weights[i];
    }
    sameSpheres = k == 0 ? sameSpheres + 1 : 1;
    if (sameSpheres > attacks.maxSameBalls) {
        sameSpheres = 1;
        k = platform::Random::Range(1, n);
    }
    lastSphere = (lastSphere + k) % n;
    return lastSphere;
}

// --- census ---

void SphereController::Add2ListTypes(Type t) {
    auto it = std::find_if(currentTypes.begin(), currentTypes.end(), [t](const core::SphereType& e) { return e.type == t; });
    if (it == currentTypes.end()) it = currentTypes.insert(currentTypes.end(), core::SphereType{t, 0});
    ++it->number;
}

// An entry goes when its count reaches zero, so the even pick in Spawn cannot offer a colour that
// has died out. A type without an entry is ignored, which lets callers pass uncounted kinds.
void SphereController::RemoveFromListTypes(Type t) {
    auto it = std::find_if(currentTypes.begin(), currentTypes.end(), [t](const core::SphereType& e) { return e.type == t; });
    if (it == currentTypes.end()) return;
    if (--it->number <= 0) currentTypes.erase(it);
}

void SphereController::ChangeSphereType(Sphere& ball, Type t) {
    // A multi-colour ball given a plain colour is one no longer: the match check must not
    // treat it as one (it would check it again and again, for good).
    if (ball.type == Type::MultiColor && t != Type::MultiColor)
        if (SphereController* c = ball.controller.get())
            std::erase_if(c->listMultiColors, [&ball](const Ref<Sphere>& r) { return r.get() == &ball; });
    RemoveFromListTypes(ball.type == Type::Hidden ? ball.hiddenType : ball.type);
    ball.type = t;
    if (Sphere::IsNormal(t)) Add2ListTypes(t);
}

// Changes the look alone; type and census are the caller's business. A colour beyond either list
// leaves that part of the look as it was.
void SphereController::SetColourLook(Sphere& s, int colour) {
    auto* mono = core::MonoUtils::instance;
    if (!mono || colour < 0) return;
    if (colour < static_cast<int>(mono->sphereMaterials.size()))
        if (auto* r = s.GetComponent<platform::SpriteRenderer>()) r->sprite = mono->sphereMaterials[colour];
    // The colour-blind mark shows with the colour.
    platform::Transform* mark = s.transform().Find("Symbol");
    if (mark && colour < static_cast<int>(mono->sphereSymbols.size())) {
        if (auto* r = mark->gameObject().GetComponent<platform::SpriteRenderer>()) r->sprite = mono->sphereSymbols[colour];
        mark->gameObject().SetActive(true);
    }
}

namespace {
// Fire reaches this far along the segment on each side: in practice all of it.
constexpr int kWholeSegment = 120;
// A lone last segment this far from the entry has nothing behind it to push it.
constexpr float kLoneTailDistance = 1.04f;
constexpr float kReverseDelay = 0.3f;
}  // namespace

// --- joining, matching and closing gaps ---

void SphereController::Insert(Sphere& sphere, int at) {
    // An index equal to the size appends; otherwise the ball now at that index moves one place
    // back. Leader and follower links are not touched here.
    at = std::clamp(at, 0, static_cast<int>(spheres.size()));
    spheres.insert(spheres.begin() + at, sphere.Self<Sphere>());
    if (Sphere::IsNormal(sphere.type)) Add2ListTypes(sphere.type);
    if (sphere.type == Type::MultiColor) listMultiColors.push_back(sphere.Self<Sphere>());
    Subscribe(sphere);
}

void SphereController::OnListSpheresChanged(Sphere& sphere, int minForExploding) {
    if (sphere.type == Type::MultiColor && sphere.isHeader()) {
        // A gap in front: the multi-colour ball waits until the gap closes.
        Sphere* ahead = sphere.GetNext();
        if (ahead && ahead->type != Type::Pusher) {
            ArrangeSpheres(false);
            return;
        }
    }
    bool isExploding = false;
    std::vector<Sphere*> run = sphere.type == Type::MultiColor ? sphere.GetTheSamesOfMultiColor() : sphere.GetTheSames();
    if (static_cast<int>(run.size()) >= minForExploding && !run.empty() && run.front()->type != Type::Hidden) {
        Sphere* first = run.front();
        Sphere* last = run.back();
        if (first->iceLayer == 0) {
            RevealHiddenSphere(first->leader());
            BreakIceSphere(first->leader());
        }
        if (last->iceLayer == 0) {
            RevealHiddenSphere(last->follower());
            BreakIceSphere(last->follower());
            if (last->type == Type::Black) BossCounters::BlackRunExploded();
        }
        Sphere* h = first->GetHead();
        for (Sphere* m : run) {
            if (m->iceLayer != 0) continue;
            m->status = Sphere::Status::Exploding;
            m->replacingPusher = h->replacingPusher;
            m->pendingReplacingPusher = h->pendingReplacingPusher;
        }
        // Handles: an explosion may free nothing yet, but keep the run safe to read.
        std::vector<Ref<Sphere>> refs;
        for (Sphere* m : run) refs.push_back(m->Self<Sphere>());
        for (auto& r : refs) {
            Sphere* m = r.get();
            if (!m) continue;
            if (m->iceLayer == 0) {
                m->Explode();
            } else {
                m->BreakIce();
                m->willExplode = false;
            }
        }
        if (auto* shooter = ShotLauncher::instance) shooter->UpdateBalls();
        meta::Sound::PlayOther(meta::Sound::Others::Pop);
        const int n = static_cast<int>(run.size());
        const int points = core::Scores::Run(n);
        if (auto* score = ScoreKeeper::instance) score->AddScore(points);
        if (auto* driver = LevelDriver::instance) {
            driver->ShowScoreText(run[run.size() / 2]->transform().position(), points);
            driver->GiveCompliment(run);
            driver->SpawnRandomItem(run);
        }
        isExploding = true;
    } else if (sphere.type != Type::MultiColor) {
        for (int i = static_cast<int>(listMultiColors.size()) - 1; i >= 0; --i) {
            if (i >= static_cast<int>(listMultiColors.size())) continue;
            if (Sphere* m = listMultiColors[i].get(); m && m->status == Sphere::Status::Moving) OnListSpheresChanged(*m, Sphere::MIN_RUN);
        }
    }
    // A pusher left at the front of its path, or right behind another pusher, is cleared.
    for (int i = static_cast<int>(listPushers.size()) - 1; i >= 0; --i) {
        if (i >= static_cast<int>(listPushers.size())) continue;
        Sphere* p = listPushers[i].get();
        if (!p || !p->isHeader()) continue;
        Sphere* ahead = p->GetNext();
        bool first = !spheres.empty() && spheres.front().get() == p;
        if (first || (ahead && ahead->type == Type::Pusher)) ClearLonePusher(*p);
    }
    ArrangeSpheres(isExploding);
}

void SphereController::ClearLonePusher(Sphere& pusher) {
    pusher.Explode();
    if (auto* score = ScoreKeeper::instance) score->AddScore(core::Scores::LONE_PUSHER);
}

// Looks at the tail of each segment, meaning a ball without a follower that is not a pusher. Equal
// colours across the gap roll the front part back, as do a multi-colour ball on either side or a
// pusher behind; differing colours leave it standing until the part behind reaches it.
void SphereController::ArrangeSpheres(bool isExploding) {
    for (size_t i = 0; i < spheres.size(); ++i) {
        Sphere* s = spheres[i].get();
        if (!s || s->type == Type::Pusher || s->follower()) continue;
        if (i + 1 < spheres.size()) {
            Sphere* p = spheres[i + 1].get();
            if (!p) continue;
            if (s->type == p->type || p->type == Type::Pusher || p->type == Type::MultiColor || s->type == Type::MultiColor) {
                // One roll-back at a time: while a Reversing state is open, this segment is
                // neither reversed nor stopped. Reverse opens its entry at once, so a second such
                // gap found in the same pass waits for a later call.
                if (!core::GameState::IsReversing()) Reverse(*s, isExploding);
            } else {
                Stop(*s);
            }
        } else if (DistanceToLast() >= kLoneTailDistance) {
            // Nothing behind pushes this segment, so it does not move on its own.
            Stop(*s);
        }
    }
}

// Expects the tail of a segment and walks to its head; balls behind the given one keep their
// speed. Dropping tweeningTo clears the target of an ease, and dropping the handle lets the
// Reversing state end once no other holder is left.
void SphereController::Stop(Sphere& sphere) {
    for (Sphere* m = &sphere; m; m = m->leader()) {
        m->SetSpeedAtOnce(0);
        m->tweeningTo.reset();
        m->reversal.reset();
        if (m->isHeader()) {
            m->EndReplacingPusher();
            break;
        }
    }
}

void SphereController::Reverse(Sphere& sphere, bool isExploding) {
    // Made before the delay, so the game already counts as reversing while the segment stands
    // still. The timer's closure is the only holder until the balls take it over.
    auto entry = std::make_shared<core::GameState::Entry>(core::GameState::State::Reversing);
    if (!isExploding) {
        DoReverse(sphere, std::move(entry));
        return;
    }
    Stop(sphere);
    Ref<Sphere> tail = sphere.Self<Sphere>();
    Ref<SphereController> self = Self<SphereController>();
    meta::Timer::Schedule(*this, kReverseDelay, [tail, self, entry]() mutable {
        Sphere* s = tail.get();
        SphereController* c = self.get();
        // The wait gives time for change: the tail may have been destroyed, or have gained a
        // follower, in which case the gap is closed and nothing is left to roll towards.
        if (c && s && s->status != Sphere::Status::Destroyed && !s->follower()) c->DoReverse(*s, std::move(entry));
        // Not rolling after all: the entry ends here.
        entry.reset();
    });
}

// Turns the whole segment from its tail to its head. All its balls share one entry, so the
// Reversing state lasts until the last of them lets go.
void SphereController::DoReverse(Sphere& sphere, core::GameState::SharedEntry entry) {
    for (Sphere* m = &sphere; m; m = m->leader()) {
        m->SetSpeedAtOnce(Sphere::REVERSE_SPEED);
        m->tweeningTo.reset();
        m->SetDirection(-1);
        // SetDirection makes this call only for a new value, so the line also reaches balls that
        // already faced back. For a ball that has just turned it runs twice.
        m->OnDirectionChanged();
        m->reversal = entry;
        if (m->isHeader()) {
            m->EndReplacingPusher();
            break;
        }
    }
}

// Does nothing for none or for another kind, so callers can hand over a neighbour without checking
// it.
void SphereController::RevealHiddenSphere(Sphere* s) {
    if (!s || s->type != Type::Hidden) return;
    SetColourLook(*s, static_cast<int>(s->hiddenType));
    // The census counted the hidden colour from the start.
    s->type = s->hiddenType;
    auto* mono = core::MonoUtils::instance;
    if (mono && !mono->hiddenExplosion.empty()) {
        auto& eng = platform::Engine::Get();
        if (auto* fx = eng.Instantiate(mono->hiddenExplosion, s->transform().position(), &s->gameObject()))
            fx->transform().SetLocalPosition({0, 0, -1});
    }
}

// --- special shots ---

void SphereController::OnBombTouchSphere(Sphere& target, bool closesFlight) {
    for (Sphere* m : target.GetAroundSpheres(2)) {
        if (m->type == Type::Ghost) continue;
        m->willExplode = true;
        if (m->type == Type::Hidden || m->type == Type::Black) {
            // The first four colours only, and only colours of the level.
            int c = platform::Random::Range(0, std::max(1, std::min(4, NumColours())));
            SetColourLook(*m, c);
            ChangeSphereType(*m, static_cast<Type>(c));
        }
    }
    Ref<Sphere> t = target.Self<Sphere>();
    Ref<SphereController> self = Self<SphereController>();
    meta::Timer::Schedule(*this, 0, [t, self, closesFlight] {
        if (closesFlight) core::GameState::EndFlying();
        Sphere* s = t.get();
        if (SphereController* c = self.get(); c && s && s->status == Sphere::Status::Moving) c->OnListSpheresChanged(*s, 1);
    });
}

void SphereController::OnFireTouchSphere(Sphere& target) {
    // Copied first, because the target is itself among the balls destroyed in the loop.
    const Type kind = target.type;
    Ref<SphereController> self = Self<SphereController>();
    // Takes this kind anywhere in the segment, not just the run touching the target: up to 120
    // balls each way, 241 in all. Iced ones lose ice and stay.
    for (Sphere* m : target.GetAroundSpheres(kWholeSegment)) {
        if (m->type == Type::Ghost || m->type != kind) continue;
        if (m->iceLayer == 0)
            m->MyDestroy();
        else
            m->BreakIce();
        meta::Timer::Schedule(*this, 0, [self] {
            core::GameState::EndFlying();
            if (SphereController* c = self.get()) c->ArrangeSpheres(true);
        });
    }
}

void SphereController::BreakIceSphere(Sphere* s) {
    if (s && s->iceLayer > 0) s->BreakIce();
}

// --- chain-wide timed effects ---

namespace {
// Each backward call schedules its own end on the level driver, so it stops with the scene.
void ScheduleBackwardEnd(float after) {
    auto* driver = LevelDriver::instance;
    if (!driver) return;
    platform::Ref<platform::Component> d = driver->owner().Self();
    meta::Timer::SchedulePlaying(driver->owner(), after, [d] {
        if (auto* drv = dynamic_cast<LevelDriver*>(d.get()))
            for (SphereController* c : drv->Controllers()) c->EndBackwarding();
        core::GameState::EndBackwarding();
    });
}
}  // namespace

void SphereController::Pause() {
    isPausing = true;
    endPausedTime = Now() + core::Const::PAUSE_TIME;
    if (auto* driver = LevelDriver::instance)
        meta::Timer::SchedulePlaying(driver->owner(), core::Const::PAUSE_TIME, [] { isPausing = false; });
    meta::Sound::PlayOther(meta::Sound::Others::Pause);
}

void SphereController::Backward() {
    // Rolling back ends a running pause. While the state opened below lasts, SpawnSequence starts
    // no new wave.
    isPausing = false;
    core::GameState::BeginBackwarding();
    ScheduleBackwardEnd(core::Const::BACKWARD_TIME);
    meta::Sound::PlayOther(meta::Sound::Others::MoveBack);
}

void SphereController::BackwardAds() {
    core::GameState::BeginBackwarding();
    ScheduleBackwardEnd(core::Const::BACKWARD_TIME_ADS);
    if (auto* driver = LevelDriver::instance) driver->ResumePlaying();
    meta::Sound::PlayOther(meta::Sound::Others::MoveBack);
}

void SphereController::EndBackwarding() {
    for (auto& r : spheres) {
        Sphere* s = r.get();
        if (!s || !s->isHeader() || s->status != Sphere::Status::Moving) continue;
        if (s->isBackwarding) {
            s->EndBackwarding();
        } else if (s->direction() == -1 && !s->reversal) {
            // A head that took over a backward part without the mark (its flagged head
            // exploded, or it merged with a backward part behind it) would roll back for
            // good; the movement only ever starts at the cruising speed.
            s->speedBeforeBackwarding = defaultSpeed;
            s->EndBackwarding();
        }
    }
}

// --- final bonus of a cleared path ---

namespace {
constexpr float kFinalBonusSpacing = 2.0f;
constexpr float kFinalBonusGap = 0.2f;
// Guards a degenerate path (points that never advance) from an endless walk.
constexpr size_t kMaxFinalBonusPoints = 1000;
}  // namespace

void SphereController::GiveComplimentOnComplete(Sphere& last) {
    std::vector<Vector3> positions{last.transform().position()};
    Vector3 marker = positions.front();
    int segment = last.pathIndex;
    const auto& w = waypoints();
    for (;;) {
        int found = segment;
        auto p = GetPosition(marker, segment, 1, kFinalBonusSpacing, found);
        if (!p) break;
        positions.push_back(*p);
        // Carry on from the start of the segment the point lies on.
        if (found < 0 || found >= static_cast<int>(w.size()) || positions.size() > kMaxFinalBonusPoints) break;
        segment = found;
        marker = *p;
    }
    auto* driver = LevelDriver::instance;
    if (!driver) return;
    // The bonus and the time before the result are play: behind a dialog they stand.
    driver->SetCompleteTime(core::GameState::PlayNow() + 1 + kFinalBonusGap * static_cast<float>(positions.size()));
    driver->owner().StartCoroutine(ComplimentSequence(std::move(positions)));
}

platform::Task SphereController::ComplimentSequence(std::vector<Vector3> positions) {
    for (const Vector3& p : positions) {
        co_await core::GameState::WaitPlaying(kFinalBonusGap);
        if (auto* driver = LevelDriver::instance) driver->GiveCompliment(p, core::Scores::PATH_CLEAR);
    }
}

// --- state ---

void SphereController::DumpState(nlohmann::json& out) const {
    out["index"] = index;
    out["defaultSpeed"] = defaultSpeed;
    out["completeSpawning"] = completeSpawning;
    out["endSlowDownTime"] = endSlowDownTime;
    // The boss counters the chain lowers: black runs exploded, last ice layers broken.
    out["a"] = a;
    out["sphereA"] = Sphere::a;
    // Links are written as object ids, or null for none, to be matched against the id of each ball
    // in the list.
    auto id = [](const Sphere* s) -> nlohmann::json {
        if (!s) return nullptr;
        return s->gameObject().id();
    };
    auto list = nlohmann::json::array();
    for (const auto& r : spheres) {
        const Sphere* s = r.get();
        // Dead handles are left out, so a place in this array can differ from the ball's index in
        // spheres.
        if (!s) continue;
        Vector3 p = s->transform().position();
        nlohmann::json b;
        b["id"] = s->gameObject().id();
        b["type"] = core::ToString(s->type);
        b["hiddenType"] = core::ToString(s->hiddenType);
        b["status"] = core::ToString(s->status);
        b["pathIndex"] = s->pathIndex;
        b["position"] = {p.x, p.y, p.z};
        b["speed"] = s->speed;
        b["direction"] = s->direction();
        b["iceLayer"] = s->iceLayer;
        b["isBackwarding"] = s->isBackwarding;
        b["leader"] = id(s->leader());
        b["follower"] = id(s->follower());
        list.push_back(std::move(b));
    }
    out["spheres"] = std::move(list);
    auto states = nlohmann::json::array();
    for (auto st : core::GameState::states) states.push_back(core::ToString(st));
    out["gameStates"] = std::move(states);
    out["pauseGame"] = core::GameState::pauseGame;
    out["isPausing"] = isPausing;
    out["endPausedTime"] = endPausedTime;
    auto census = nlohmann::json::array();
    for (const auto& e : currentTypes) census.push_back({{"type", core::ToString(e.type)}, {"number", e.number}});
    out["currentTypes"] = std::move(census);
}

void SphereController::Register(platform::ComponentRegistry& registry) {
    // The index picks the path in waypoints(), and the value 1 also brings the extra delay before
    // the first wave.
    registry.Register<SphereController>("SphereController").Field("index", &SphereController::index);
}

}  // namespace chain
