#include "shooting/SphereContact.h"

#include <vector>

#include "shooting/Effects.h"
#include "shooting/HazardContact.h"
#include "shooting/ItemContact.h"

#include "chain/Sphere.h"
#include "chain/SphereController.h"
#include "core/GameState.h"
#include "core/MonoUtils.h"
#include "meta/Sound.h"
#include "meta/Timer.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"

namespace shooting {

using chain::Sphere;
using platform::Vector3;
using Status = Sphere::Status;
using Type = Sphere::Type;

namespace {
constexpr float kSpacing = Sphere::SPACING;
// Within this factor the place more along the flight line wins over the nearer one.
constexpr float kChoiceFactor = 1.5f;
}  // namespace

void SphereContact::OnEnter(Sphere& self, platform::Collider& other) {
    if (self.status == Status::Destroyed) return;
    if (Sphere* ball = Sphere::FromCollider(other)) {
        if (self.status == Status::Flying)
            ShotMeetsChain(self, *ball);
        else if (self.status == Status::Moving)
            SegmentMeetsSegment(self, *ball);
        else if (self.status == Status::Joining)
            JoiningMeetsNeighbour(self, *ball);
        return;
    }
    // Then items, then hazards, tools and projectiles, each by its tag; any other tag
    // changes nothing.
    if (ItemContact::OnEnter(self, other)) return;
    HazardContact::OnEnter(self, other);
}

void SphereContact::OnExit(Sphere& self, platform::Collider& other) {
    if (self.status != Status::Flying) return;
    Sphere* ball = Sphere::FromCollider(other);
    if (ball && ball->type == Type::Pusher && self.touchedPusher.get() == ball) self.touchedPusher.reset();
}

void SphereContact::ShotMeetsChain(Sphere& shot, Sphere& other) {
    // A shot passes through balls that are joining, exploding or still in the launcher.
    if (other.status != Status::Moving) return;
    shot.controller = other.controller;
    if (other.iceLayer > 0) other.BreakIce();
    if (other.type == Type::Pusher) {
        shot.touchedPusher = other.Self<Sphere>();
        return;
    }
    if (shot.type == Type::Bomb)
        BombShot(shot, other);
    else if (other.type == Type::Ghost)
        GhostHit(shot, other);
    else if (shot.type == Type::Thunder)
        return;  // flies on through chain balls; what it hits elsewhere decides its effect
    else if (shot.type == Type::Ultimate)
        UltimateShot(shot, other);
    else if (shot.type == Type::Fire)
        FireShot(shot, other);
    else if (other.type == Type::BombTime)
        TimeBombHit(shot, other);
    else if (shot.type != Type::Color)
        Insert(shot, other);
    else
        ColorShot(shot, other);
}

namespace {
constexpr float kEffectSeconds = 3.0f;

core::MonoUtils* Mono() { return core::MonoUtils::instance; }
}  // namespace

void SphereContact::BombShot(Sphere& shot, Sphere& target) {
    if (auto* m = Mono()) EffectInFront(m->bombExplosion, target, 0);
    shot.MyDestroy();
    // The burst closes the shot's flight on the next frame.
    shot.flyingEntryOpen = false;
    if (chain::SphereController* c = target.controller.get()) c->OnBombTouchSphere(target);
    meta::Sound::PlayOther(meta::Sound::Others::Explosion);
}

void SphereContact::FireShot(Sphere& shot, Sphere& target) {
    if (auto* m = Mono()) EffectInFront(m->colorExplosion, target, 0);
    shot.MyDestroy();
    if (chain::SphereController* c = target.controller.get()) c->OnFireTouchSphere(target);
}

void SphereContact::UltimateShot(Sphere& shot, Sphere& target) {
    chain::SphereController* c = target.controller.get();
    for (Sphere* m : target.GetAroundSpheres(1)) {
        // The ball goes at once, so its effect stays where it was.
        if (auto* mono = Mono()) EffectInFront(mono->colorExplosion, *m, kEffectSeconds);
        if (m->iceLayer > 0) m->RemoveIce();
        m->MyDestroy();
    }
    shot.EndFlight();
    if (c) c->ArrangeSpheres(true);
    meta::Sound::PlayOther(meta::Sound::Others::ChangeColor);
    (void)shot;  // flies on to the next group
}

void SphereContact::ColorShot(Sphere& shot, Sphere& target) {
    shot.MyDestroy();
    const int colour = shot.colorIndex;
    for (Sphere* m : target.GetAroundSpheres(2)) {
        // A pusher is the wave's cart, never a marble to recolour.
        if (m->type == Type::Pusher) continue;
        chain::SphereController::SetColourLook(*m, colour);
        chain::SphereController::ChangeSphereType(*m, static_cast<Type>(colour));
        if (auto* mono = Mono()) EffectOn(mono->colorExplosion, *m, kEffectSeconds);
    }
    shot.EndFlight();
    if (chain::SphereController* c = target.controller.get()) c->ArrangeSpheres(false);
    meta::Sound::PlayOther(meta::Sound::Others::ChangeColor);
}

void SphereContact::TakeLonePusherAlong(Sphere& target) {
    Sphere* behind = target.GetPrevious();
    if (target.GetNext() || !behind || behind->type != Type::Pusher) return;
    chain::SphereController::ClearLonePusher(*behind);
}

void SphereContact::GhostHit(Sphere& shot, Sphere& target) {
    TakeLonePusherAlong(target);  // the goal counter goes down as the ghost is removed
    if (auto* m = Mono()) EffectInFront(m->GhostExplosion, target, kEffectSeconds);
    chain::SphereController* c = target.controller.get();
    shot.MyDestroy();
    target.MyDestroy();
    if (c) c->ArrangeSpheres(true);
    shot.EndFlight();
    meta::Sound::PlayOther(meta::Sound::Others::ghost);
}

void SphereContact::TimeBombHit(Sphere& shot, Sphere& target) {
    TakeLonePusherAlong(target);
    if (auto* m = Mono()) EffectInFront(m->colorExplosion, target, kEffectSeconds);
    chain::SphereController* c = target.controller.get();
    shot.MyDestroy();
    target.MyDestroy();
    shot.EndFlight();
    if (c) c->ArrangeSpheres(false);
    meta::Sound::PlayOther(meta::Sound::Others::ChangeColor);
}

bool SphereContact::ChooseFront(float dA, float dB, float aA, float aB) {
    if (dA < dB) return !(dA > dB / kChoiceFactor && aB < aA / kChoiceFactor);
    return dB > dA / kChoiceFactor && aA < aB / kChoiceFactor;
}

void SphereContact::Insert(Sphere& shot, Sphere& other) {
    meta::Sound::PlayOther(meta::Sound::Others::Hit);
    shot.EndFlight();
    shot.BeginJoining();

    int scratch = other.pathIndex;
    auto pA = shot.GetPosition(other, 1, kSpacing, scratch);
    auto pB = shot.GetPosition(other, -1, kSpacing, scratch);
    const Vector3 at = other.transform().position();
    if (!pA || !pB) {
        // Near an end of the path: one spacing along the ball's heading instead.
        Vector3 d = (other.destination() - at).Normalized();
        pA = at + d * kSpacing;
        pB = at - d * kSpacing;
    }
    const Vector3 s = shot.transform().position();
    float dA = Vector3::Distance(s, *pA), dB = Vector3::Distance(s, *pB);
    float aA = Vector3::Angle(shot.flyingDirection, *pA - s), aB = Vector3::Angle(shot.flyingDirection, *pB - s);

    int index = other.ListIndex();
    if (ChooseFront(dA, dB, aA, aB)) {
        shot.jointLeader = other._leader;
        shot.jointFollower = other.Self<Sphere>();
    } else {
        shot.jointLeader = other.Self<Sphere>();
        shot.jointFollower = other._follower;
        ++index;
    }
    if (chain::SphereController* c = shot.controller.get()) c->Insert(shot, index);
    shot.PushHeadToJoin();
    shot.beginJointTime = core::GameState::PlayNow();
    if (!shot.jointLeader.get() && shot.touchedPusher.get()) shot.pendingReplacingPusher = true;
}

void SphereContact::SegmentMeetsSegment(Sphere& self, Sphere& other) {
    // Acts on the head of the rear segment only.
    if (!self.isHeader() || other.status != Status::Moving || self.GetNext() != &other) return;
    const bool turned = self.direction() != other.direction();
    if (other.type == Type::Pusher) {
        self.BeginReplacingPusher(&other);
        return;
    }
    if (self.replacingPusher && !self.pushing) {
        self.EndReplacingPusher();
        self.SetSpeed(self.speed - Sphere::REPLACE_SPEED);
    }
    // The front part rolls with the rear one from here: its roll-back, if any, is over.
    std::vector<core::GameState::SharedEntry> ended;
    for (Sphere* m = &other; m; m = m->leader()) {
        if (m->reversal) ended.push_back(std::move(m->reversal));
        m->reversal.reset();
        m->tweeningTo = self.tweeningTo;
        if (m->direction() != self.direction()) m->SetDirection(self.direction());
        if (m->isHeader()) {
            if (self.replacingPusher && self.pushing) {
                self.replacingPusher = false;
                m->pendingEndReplacingPusher = true;
            }
            if (self.pendingEndReplacingPusher) m->pendingEndReplacingPusher = true;
            if (self.pushing) {
                self.pushing = false;
                m->pushing = true;
            }
            m->SetSpeed(self.speed);
            break;
        }
        m->SetSpeedAtOnce(self.speed);
    }
    self.SetLeader(&other);
    if (!turned) return;
    // The gap has closed: a puff where the two parts touch, and a click.
    if (auto* m = Mono())
        EffectAt(m->closeEffect, (self.transform().position() + other.transform().position()) * 0.5f -
                                     platform::Vector3{0, 0, kEffectLift}, 0);
    meta::Sound::PlayOther(meta::Sound::Others::Close);
    // The colours meeting at a closed gap may form a run; checked once both parts move as one.
    platform::Ref<Sphere> me = self.Self<Sphere>();
    chain::SphereController* c = self.controller.get();
    if (!c) return;
    // The entry ends on the next frame, just before the check.
    meta::Timer::Schedule(*c, 0, [me, ended = std::move(ended)]() mutable {
        ended.clear();
        Sphere* s = me.get();
        if (!s || s->status == Status::Destroyed) return;
        if (chain::SphereController* ctrl = s->controller.get()) ctrl->OnListSpheresChanged(*s, Sphere::MIN_RUN);
    });
}

void SphereContact::JoiningMeetsNeighbour(Sphere& self, Sphere& other) {
    if (self.jointLeader.get() && self.jointFollower.get()) return;
    // Where two paths run close, a ball of the other path is no neighbour: its place in its
    // own list says nothing of this one, and a link to it ties the two chains together.
    if (other.controller.get() != self.controller.get()) return;
    int i = self.ListIndex();
    if (i < 0) return;
    int j = other.ListIndex();
    if (!self.jointLeader.get() && j == i - 1) {
        if (other.type != Type::Pusher) {
            self.jointLeader = other.Self<Sphere>();
            self.PushHeadToJoin();
        } else {
            self.pendingReplacingPusher = true;
        }
        return;
    }
    if (!self.jointFollower.get() && j == i + 1) self.jointFollower = other.Self<Sphere>();
}

}  // namespace shooting
