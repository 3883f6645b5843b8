/*
 * Runs two patrols as endless coroutines: reach currentPos, set speed to zero, fire, rest, restore
 * speed and turn to the next point. Start must place the skeleton and fill its field first,
 * because the coroutines read that field directly and end when it is empty. The skeleton's
 * transform is what moves, while shots leave from the component's own transform. Move walks in
 * timed steps; Move3 jumps.
 */
#include "bosses/Move.h"

#include <nlohmann/json.hpp>

#include "bosses/BossManager.h"
#include "core/GameState.h"
#include "meta/Sound.h"
#include "platform/Engine.h"

namespace bosses {

using platform::Vector3;

namespace {
constexpr int kBodyTrack = 0;
constexpr float kStepSeconds = 0.01f;
}  // namespace

// Stores the skeleton it finds in the caller's field, so later reads of the field need no second
// search. The result is null when the object has no skeleton either.
platform::SkeletonAnimation* OwnSkeleton(platform::Component& c, platform::Ref<platform::SkeletonAnimation>& field) {
    if (!field)
        if (auto* own = c.GetComponent<platform::SkeletonAnimation>()) field = own->Self<platform::SkeletonAnimation>();
    return field.get();
}

// The patrols ignore the result, so once the level is decided they keep moving and animating
// without producing shots.
platform::GameObject* Fire(platform::Component& boss, const platform::TemplateRef& t, Vector3 at) {
    // A decided level is over for the bosses too: nothing more comes at the launcher.
    if (t.empty() || BossLife::LevelDecided()) return nullptr;
    return boss.engine().Instantiate(t, at);
}

// Both stepping patrols start standing on their first point, idle.
template <class Patroller>
void StartOnPoint(Patroller& boss) {
    auto* s = OwnSkeleton(boss, boss.skeletonAnimation);
    if (s && boss.currentPos) {
        Vector3 p = boss.currentPos->transform().position();
        // Only x and y come from the point; z is set to 0 here, whereas the patrols later move to
        // the point's full position.
        s->transform().SetPosition({p.x, p.y, 0});
    }
    boss.temp = boss.speed;
    if (s) s->SetAnimation(kBodyTrack, "idle", true);
}

// --- Move ---

void Move::Start() {
    StartOnPoint(*this);
    StartCoroutine(Patrol());
}

platform::Task Move::Patrol() {
    for (;;) {
        auto* s = skeletonAnimation.get();
        if (!s) co_return;
        phase_ = "walking";
        while (currentPos && !At(s->transform().position(), currentPos)) {
            Vector3 to = currentPos->transform().position();
            // At speed 2, a play delta of 0.02 seconds moves it 0.04 units per pass. With no
            // currentPos the loop is skipped and it fires where it stands.
            s->transform().SetPosition(Vector3::MoveTowards(s->transform().position(), to, speed * core::GameState::PlayDeltaTime()));
            co_await core::GameState::WaitPlaying(kStepSeconds);
            // The skeleton may go away while the coroutine is suspended, so the raw pointer has to
            // be fetched again after a wait before it is used.
            if (!(s = skeletonAnimation.get())) co_return;
        }
        phase_ = "shooting";
        // temp keeps the walking speed while speed is zero, so a state dump shows 0 during both
        // shooting and resting.
        temp = speed;
        speed = 0;
        s->SetAnimation(kBodyTrack, "shoot", false);
        meta::Sound::PlayOther(meta::Sound::Others::Trungcannon);
        co_await core::GameState::WaitPlaying(0.6f);
        // From a boss at (2, 3, 0) the ball appears at (1.5, 3.5, -5). This needs no skeleton, so
        // the check can wait until after the rest.
        Fire(*this, ballTemplate, transform().position() + Vector3{-0.5f, 0.5f, -5});
        phase_ = "resting";
        co_await core::GameState::WaitPlaying(1);
        if (!(s = skeletonAnimation.get())) co_return;
        s->SetAnimation(kBodyTrack, "idle", true);
        speed = temp;
        ChangeDirection(s->transform().position(), A, B, C, true, currentPos);
    }
}

void Move::DumpState(nlohmann::json& out) const {
    out["currentPos"] = PointName(currentPos);
    out["phase"] = phase_;
    out["speed"] = speed;
}

// --- Move3 ---

void Move3::Start() {
    StartOnPoint(*this);
    StartCoroutine(Patrol());
}

platform::Task Move3::Patrol() {
    for (;;) {
        auto* s = skeletonAnimation.get();
        if (!s) co_return;
        phase_ = "walking";
        // Its steps do not wait for a frame, so it is there within the frame it sets off.
        if (currentPos) s->transform().SetPosition(currentPos->transform().position());
        phase_ = "shooting";
        temp = speed;
        speed = 0;
        s->SetAnimation(kBodyTrack, "shoot", false);
        co_await core::GameState::WaitPlaying(0.3f);
        Fire(*this, iceTemplate, transform().position() + Vector3{0, 0.5f, 0});
        if (!(s = skeletonAnimation.get())) co_return;
        s->SetAnimation(kBodyTrack, "idle", true);
        phase_ = "resting";
        co_await core::GameState::WaitPlaying(contTime);
        if (!(s = skeletonAnimation.get())) co_return;
        s->SetAnimation(kBodyTrack, "idle", true);
        speed = temp;
        // Move3 has no C, so an empty PointRef takes its place.
        ChangeDirection(s->transform().position(), A, B, PointRef(), false, currentPos);
    }
}

void Move3::DumpState(nlohmann::json& out) const {
    out["currentPos"] = PointName(currentPos);
    out["phase"] = phase_;
    out["speed"] = speed;
}

void RegisterSteppingTypes(platform::ComponentRegistry& registry) {
    registry.Register<Move>("Move")
        .Field("A", &Move::A)
        .Field("B", &Move::B)
        .Field("C", &Move::C)
        .Field("ballTemplate", &Move::ballTemplate)
        .Field("speed", &Move::speed)
        .Field("skeletonAnimation", &Move::skeletonAnimation)
        .Field("currentPos", &Move::currentPos);
    registry.Register<Move3>("Move3")
        .Field("A", &Move3::A)
        .Field("B", &Move3::B)
        .Field("iceTemplate", &Move3::iceTemplate)
        .Field("speed", &Move3::speed)
        .Field("skeletonAnimation", &Move3::skeletonAnimation)
        .Field("currentPos", &Move3::currentPos)
        .Field("contTime", &Move3::contTime);
}

}  // namespace bosses
