#include "shooting/HazardContact.h"

#include <algorithm>
#include <string>

#include "chain/Sphere.h"
#include "chain/SphereController.h"
#include "core/MonoUtils.h"
#include "level/UltimateIceBoom.h"
#include "meta/Sound.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Sprite.h"
#include "shooting/Effects.h"

namespace shooting {

using chain::Sphere;
using chain::SphereController;
using platform::GameObject;
using platform::Vector3;
using Status = Sphere::Status;
using Type = Sphere::Type;

namespace {
constexpr float kShortEffect = 1.0f;
constexpr float kLongEffect = 3.0f;
constexpr float kObstacleEffect = 2.0f;
constexpr int kBlackLook = 5;
constexpr int kHiddenLook = 6;
constexpr int kMaxIceLayers = 4;

core::MonoUtils* Mono() { return core::MonoUtils::instance; }
platform::Engine& Eng() { return platform::Engine::Get(); }

void SetCoverSprite(Sphere& s) {
    auto* mono = Mono();
    GameObject* ice = s.iceCover.get();
    if (!mono || !ice) return;
    const int k = s.iceLayer - 1;
    if (k < 0 || k >= static_cast<int>(mono->iceCoverSprites.size())) return;
    if (auto* r = ice->GetComponent<platform::SpriteRenderer>()) r->sprite = mono->iceCoverSprites[k];
}

// One more ice layer. The first one brings the cover, kept with the chain's other objects;
// a pusher counts the layer but shows no cover.
void AddIceLayer(Sphere& s) {
    ++s.iceLayer;
    if (s.iceLayer == 1) {
        auto* mono = Mono();
        if (mono && !mono->iceCover.empty() && !s.iceCover.get() && s.type != Type::Pusher) {
            SphereController* c = s.controller.get();
            GameObject* holder = c ? &c->gameObject() : nullptr;
            if (GameObject* ice = Eng().Instantiate(mono->iceCover, s.transform().position() - Vector3{0, 0, kEffectLift}, holder))
                s.iceCover = ice->Self();
        }
    }
    SetCoverSprite(s);
}

// The black and hidden looks carry no colour-blind mark.
void SetPlainLook(Sphere& s, int look) {
    auto* mono = Mono();
    if (mono && look < static_cast<int>(mono->sphereMaterials.size()))
        if (auto* r = s.GetComponent<platform::SpriteRenderer>()) r->sprite = mono->sphereMaterials[look];
    if (platform::Transform* mark = s.transform().Find("Symbol")) mark->gameObject().SetActive(false);
}

void TurnBlack(Sphere& s) {
    SetPlainLook(s, kBlackLook);
    // Through the census, so the colour it showed stops counting as on the board.
    SphereController::ChangeSphereType(s, Type::Black);
}

void TurnHidden(Sphere& s) {
    SetPlainLook(s, kHiddenLook);
    SphereController::ChangeSphereType(s, Type::Hidden);
    if (s.status == Status::Moving) {
        s.hiddenType = static_cast<Type>(SphereController::GetNormalRandom());
        // A hidden ball counts its real colour, as one spawned hidden does.
        SphereController::Add2ListTypes(s.hiddenType);
    }
}

void TurnBlackOrHidden(Sphere& s) {
    if (platform::Random::Range(kBlackLook, kHiddenLook + 1) == kBlackLook)
        TurnBlack(s);
    else
        TurnHidden(s);
}

// Ends a row that acted on a ball. Only the ball's own flight is closed: a chain ball has
// none, and closing another shot's flight would let the launcher fire during it.
void Done(Sphere& s, float effectSeconds) {
    if (auto* mono = Mono()) EffectOn(mono->colorExplosion, s, effectSeconds);
    s.EndFlight();
    meta::Sound::PlayOther(meta::Sound::Others::ChangeColor);
}

void RemoveShadow(Sphere& s) {
    if (GameObject* sh = s.shadow.get()) Eng().Destroy(sh);
    s.shadow.reset();
}

// The ice bomb's target carries the "Fire" tag; a shot through it also puts out the bomb's
// plane and explosion.
void DefuseIceBomb() {
    auto* bomb = level::UltimateIceBoom::instance;
    if (!bomb) return;
    for (auto* r : {&bomb->plane, &bomb->explosion})
        if (auto* o = r->get()) o->SetActive(false);
}

bool Transformable(const Sphere& s) {
    return s.status == Status::Moving && s.type != Type::Pusher && s.type != Type::Hidden && s.type != Type::Black &&
           s.type != Type::Ghost;
}
}  // namespace

bool HazardContact::OnEnter(Sphere& self, platform::Collider& other) {
    GameObject& o = other.gameObject();
    const bool flying = self.status == Status::Flying;
    const bool moving = self.status == Status::Moving;
    const bool iced = self.iceLayer > 0;
    const bool ghost = self.type == Type::Ghost;
    const bool pusher = self.type == Type::Pusher;
    auto* mono = Mono();

    if (o.CompareTag("Bullet") && moving && !iced && !ghost) {
        AddIceLayer(self);
        Done(self, kShortEffect);
        return true;
    }
    if (o.CompareTag("Fire") && flying && !ghost) {
        if (mono) EffectAt(mono->bombExplosion, o.transform().position() - Vector3{0, 0, kEffectLift}, kShortEffect);
        o.SetActive(false);
        DefuseIceBomb();
        self.EndFlight();
        meta::Sound::PlayOther(meta::Sound::Others::Explosion);
        return true;  // the shot flies on
    }
    if (o.CompareTag("thunder") && moving && !iced && !ghost) {
        AddIceLayer(self);
        Done(self, kShortEffect);
        return true;
    }
    if (o.CompareTag("thunder1") && Transformable(self)) {
        TurnBlack(self);
        Done(self, kLongEffect);
        return true;
    }
    if (o.CompareTag("thunder2") && Transformable(self)) {
        TurnHidden(self);
        Done(self, kLongEffect);
        return true;
    }
    if (o.CompareTag("thunder3") && Transformable(self)) {
        TurnBlackOrHidden(self);
        Done(self, kLongEffect);
        return true;
    }
    if (o.CompareTag("thunder4") && Transformable(self)) {
        if (platform::Random::Range(0, 2) == 1) TurnBlackOrHidden(self);
        Done(self, kLongEffect);
        return true;
    }
    if (o.CompareTag("thunder5") && moving && !pusher && !ghost) {
        // Sphere2..Sphere5 (those the level plays with): never the first colour.
        const int colour = platform::Random::Range(1, std::max(2, SphereController::NumColours()));
        SphereController::SetColourLook(self, colour);
        SphereController::ChangeSphereType(self, static_cast<Type>(colour));
        if (self.status == Status::Moving) self.hiddenType = static_cast<Type>(SphereController::GetNormalRandom());
        Done(self, kLongEffect);
        return true;
    }
    if (o.CompareTag("Ball1") && flying) {
        self.EndFlight();
        RemoveShadow(self);
        Eng().Destroy(&o);
        self.Explode();
        return true;
    }
    if (o.CompareTag("vatcan") && flying) {
        self.EndFlight();
        RemoveShadow(self);
        const Vector3 at = o.transform().position();
        o.SetActive(false);
        Eng().Destroy(&o);
        if (mono) EffectAt(mono->bombExplosion, at, kObstacleEffect);
        meta::Sound::PlayOther(meta::Sound::Others::Explosion);
        self.Explode();
        return true;
    }
    if (o.CompareTag("BallThuong") && flying) {
        self.EndFlight();
        if (mono) EffectAt(mono->bombExplosion, o.transform().position(), 0);
        meta::Sound::PlayOther(meta::Sound::Others::Explosion);
        RemoveShadow(self);
        Eng().Destroy(&o);
        self.Explode();
        return true;
    }
    if ((o.CompareTag("thunder") || o.CompareTag("Bullet")) && moving && iced && !ghost) {
        if (self.iceLayer >= kMaxIceLayers) return true;  // fully frozen: nothing at all
        AddIceLayer(self);
        Done(self, kShortEffect);
        return true;
    }
    if (o.CompareTag("xoabang") && moving && iced && !ghost) {
        self.RemoveIce();
        Done(self, kShortEffect);
        return true;
    }
    if (o.CompareTag("bua") && moving && !pusher) {
        self.RemoveIce();
        // The ball goes at once, so its effect stays where it was.
        if (mono) EffectInFront(mono->colorExplosion, self, kShortEffect);
        SphereController* c = self.controller.get();
        self.MyDestroy();
        self.EndFlight();
        if (c) c->ArrangeSpheres(true);
        meta::Sound::PlayOther(meta::Sound::Others::ChangeColor);
        return true;
    }
    return false;
}

}  // namespace shooting
