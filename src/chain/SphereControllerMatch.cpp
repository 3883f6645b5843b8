/*
 * Carries a change in the ball chain through matching, exploding and gap closing.
 * OnListSpheresChanged takes the run through a ball, explodes it or lets the multi-colour balls
 * try instead, clears lone pushers and ends in ArrangeSpheres, which rolls segment tails back or
 * stops them. Segment-wide changes start at a tail and follow leader() up to the header. A
 * roll-back is tracked by one shared GameState entry that its balls hold together. Bomb and fire
 * shots mark or remove balls at once, then join the same path from a zero-delay timer.
 */
#include "chain/SphereController.h"

#include <algorithm>

#include "chain/BossCounters.h"
#include "chain/PlayHooks.h"
#include "chain/Sphere.h"
#include "core/GameState.h"
#include "core/MonoUtils.h"
#include "core/Scores.h"
#include "meta/Timer.h"
#include "platform/Engine.h"
#include "platform/Random.h"

namespace chain {

using platform::Ref;
using platform::Vector3;

namespace {
// Fire reaches this far along the segment on each side: in practice all of it.
constexpr int kWholeSegment = 120;
// A lone last segment this far from the entry has nothing behind it to push it.
constexpr float kLoneTailDistance = 1.04f;
// How long a segment stands still after an explosion before it rolls back.
constexpr float kReverseDelay = 0.3f;
}  // namespace

// --- joining, matching and closing gaps ---

void SphereController::Insert(Sphere& sphere, int at) {
    // An index equal to the size is allowed and appends at the back.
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
        // ArrangeSpheres lets any tail roll back towards a multi-colour ball, so this gap will
        // close. A pusher tail is skipped there, so with a pusher ahead the match is tried now.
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
        // Neighbours just outside the run are opened up only when the end ball beside them has no
        // ice, and before any ball explodes.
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
        // The whole run is marked, with the head's pusher state copied to each ball, before the
        // first Explode call. Iced balls stay as they are because they survive.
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
                // An iced ball loses ice instead of exploding; clearing the bomb's mark keeps it
                // out of a later bomb group.
                m->BreakIce();
                m->willExplode = false;
            }
        }
        if (auto* shooter = ShotLauncher::instance) shooter->UpdateBalls();
        // Iced balls count too: a run of 5 with 2 iced scores as 5, though 3 explode.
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
        // A nested call can shrink the list, hence the backward walk and the repeated bound check:
        // if 3 entries drop to 1 after i = 2, i = 1 is skipped and i = 0 still runs.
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

// Compares each segment's tail with the ball behind the gap: red before red rolls back, red before
// blue stops. The first match from the front opens the Reversing entry, so later matches in the
// same pass are left as they are.
void SphereController::ArrangeSpheres(bool isExploding) {
    for (size_t i = 0; i < spheres.size(); ++i) {
        Sphere* s = spheres[i].get();
        if (!s || s->type == Type::Pusher || s->follower()) continue;
        if (i + 1 < spheres.size()) {
            Sphere* p = spheres[i + 1].get();
            if (!p) continue;
            if (s->type == p->type || p->type == Type::Pusher || p->type == Type::MultiColor || s->type == Type::MultiColor) {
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

// Call it with the tail to stop a whole segment; balls behind the given one are untouched. Each
// reset drops one share of the Reversing entry, which closes with the last.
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
    // Created before the delay, so IsReversing already holds while the segment waits and no second
    // roll-back starts.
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
        // During the wait the tail may be destroyed or gain a follower; in the latter case it no
        // longer ends its segment, and rolling from it would leave the balls behind.
        if (c && s && s->status != Sphere::Status::Destroyed && !s->follower()) c->DoReverse(*s, std::move(entry));
        // Not rolling after all: the entry ends here.
        entry.reset();
    });
}

void SphereController::DoReverse(Sphere& sphere, core::GameState::SharedEntry entry) {
    for (Sphere* m = &sphere; m; m = m->leader()) {
        m->SetSpeedAtOnce(Sphere::REVERSE_SPEED);
        m->tweeningTo.reset();
        m->SetDirection(-1);
        m->OnDirectionChanged();
        // EndBackwarding also reads this: a head with direction -1 and no reversal counts as a
        // leftover of the backward effect and is turned round.
        m->reversal = entry;
        if (m->isHeader()) {
            m->EndReplacingPusher();
            break;
        }
    }
}

// Null and non-hidden balls are ignored, so leader() and follower() can be passed unchecked at the
// ends of a segment.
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

void SphereController::OnBombTouchSphere(Sphere& target, bool closesFlight) {
    for (Sphere* m : target.GetAroundSpheres(2)) {
        if (m->type == Type::Ghost) continue;
        m->willExplode = true;
        // These kinds become an ordinary colour first. With 6 colours the bound is 4; with none it
        // is 1, which keeps the range from being empty.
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
        // Comes before the ball is checked, so the flight ends even if the ball is gone. The
        // minimum of 1 lets even a single marked ball explode.
        if (closesFlight) core::GameState::EndFlying();
        Sphere* s = t.get();
        if (SphereController* c = self.get(); c && s && s->status == Sphere::Status::Moving) c->OnListSpheresChanged(*s, 1);
    });
}

void SphereController::OnFireTouchSphere(Sphere& target) {
    // Copied up front because the loop can destroy the target itself.
    const Type kind = target.type;
    Ref<SphereController> self = Self<SphereController>();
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

}  // namespace chain
