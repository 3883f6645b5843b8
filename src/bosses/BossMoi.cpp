/*
 * Moves a boss's skeleton around two or three marker points and registers the two component types
 * that do so. Start places the body on its start point; each Update then picks the next stop once
 * the body stands on one, and steps towards it.
 */
#include "bosses/BossMoi.h"

#include <nlohmann/json.hpp>

#include "bosses/Move.h"
#include "core/GameState.h"
#include "meta/Sound.h"
#include "platform/Engine.h"

namespace bosses {

using platform::Vector3;

void GlidingBoss::Start() {
    auto* s = OwnSkeleton(*this, skeletonAnimation);
    if (s) s->SetAnimation(IdleTrack(), "idle", true);
    meta::Sound::PlayOther(meta::Sound::Others::boss2xuathien);
    if (s && startPoint) s->transform().SetPosition(startPoint->transform().position());
    // Update picks stops by comparing positions and doesn't read curPos.
    curPos = startPoint;
}

void GlidingBoss::Update() {
    auto* s = skeletonAnimation.get();
    if (!s) return;
    const Vector3 here = s->transform().position();
    // With C set the round is A, B, C, A; without it A, B, A. Between stops no branch matches, so
    // nexPos keeps its target.
    if (C) {
        if (At(here, A)) {
            curPos = A;
            nexPos = B;
        } else if (At(here, B)) {
            curPos = B;
            nexPos = C;
        } else if (At(here, C)) {
            curPos = C;
            nexPos = A;
        }
    } else if (At(here, A)) {
        curPos = A;
        nexPos = B;
    } else if (At(here, B)) {
        curPos = B;
        nexPos = A;
    }
    // MoveTowards never overshoots: at speed 2 and a 0.5 s delta, a stop 0.3 away is landed on
    // exactly, so At matches next frame.
    if (nexPos && !At(here, nexPos))
        s->transform().SetPosition(Vector3::MoveTowards(transform().position(), nexPos->transform().position(),
                                                        speed * core::GameState::PlayDeltaTime()));
}

void GlidingBoss::DumpState(nlohmann::json& out) const {
    out["curPos"] = PointName(curPos);
    out["nexPos"] = PointName(nexPos);
    out["speed"] = speed;
}

void MoveLaser::OnDestroy() {
    ClearInstance();
}

namespace {
template <class T>
void RegisterGliding(platform::ComponentRegistry& registry, const char* name) {
    // curPos and nexPos are left out because they are worked out at run time.
    registry.Register<T>(name)
        .Field("A", &T::A)
        .Field("B", &T::B)
        .Field("C", &T::C)
        .Field("speed", &T::speed)
        .Field("skeletonAnimation", &T::skeletonAnimation)
        .Field("startPoint", &T::startPoint);
}
}  // namespace

void RegisterGlidingTypes(platform::ComponentRegistry& registry) {
    RegisterGliding<BossMoi>(registry, "BossMoi");
    RegisterGliding<MoveLaser>(registry, "MoveLaser");
}

}  // namespace bosses
