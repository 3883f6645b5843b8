/*
 * Puts blockers on the board and moves, blinks or removes them, runs the level's countdown and
 * draws the hole's face. The spawners share one coroutine, and each kind supplies its own Spawn. A
 * slide finds its spawner through that class's instance and takes its speed from there, so the two
 * are tied by type and not by a stored reference. The countdown reports its end to the level
 * driver, while the hole's face follows the distance read from the chain. Timed waits and movement
 * run on play time.
 */
#include "bosses/Blockers.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "chain/SphereController.h"
#include "core/GameState.h"
#include "core/MonoUtils.h"
#include "level/MainController.h"
#include "meta/Sound.h"
#include "platform/Engine.h"
#include "platform/Random.h"

namespace bosses {

using platform::Vector3;

namespace {
constexpr float kSlideEdge = 3.5f;
constexpr int kCountdownPaths = 100;  // counted as one more completed path
constexpr int kHurryAt = 10;
constexpr float kSpinDegreesPerSecond = 5;
constexpr int kLastFace = 20;
// Beyond both the face and the smoke limits, so an empty path shows face 0 and clears the smoke.
constexpr float kFar = 1e6f;
constexpr float kSmokeFrom = 9, kThickSmokeFrom = 2.5f;

// Falls back to the component's own position when the point is unset. Null means nothing was put
// up, and the callers then leave spawned_ alone.
platform::GameObject* PutUp(platform::Component& c, const platform::TemplateRef& t, const PointRef& at) {
    if (t.empty()) return nullptr;
    Vector3 p = at ? at->transform().position() : c.transform().position();
    return c.engine().Instantiate(t, p);
}
}  // namespace

void BlockerSpawner::Start() { StartCoroutine(Run()); }

platform::Task BlockerSpawner::Run() {
    for (;;) {
        // Equal waits on both sides of Spawn put it in the middle of its period: with ThoiGianHien
        // at 4, blockers come at 4, 12 and 20 s.
        co_await core::GameState::WaitPlaying(ThoiGianHien);
        Spawn();
        co_await core::GameState::WaitPlaying(ThoiGianHien);
    }
}

void BlockerSpawner::DumpState(nlohmann::json& out) const {
    out["ThoiGianHien"] = ThoiGianHien;
    out["spawned"] = spawned_;
}

void ConChanBossBan::Spawn() {
    const bool second = engine().random().Range(0, 3) == 0;
    if (PutUp(*this, second ? VatChanBoomp : VatChan, vitri)) ++spawned_;
}

void SlideSpawner::Spawn() {
    if (PutUp(*this, VatChan, vitri)) ++spawned_;
}

void ConChanHienRa::Spawn() {
    if (vitri.empty()) return;
    // Points past the third are not used, and a shorter list narrows the range: with two points k
    // is 0 or 1. An empty list has to be turned away first, as it leaves no valid index.
    const int k = engine().random().Range(0, std::min<int>(3, static_cast<int>(vitri.size())));
    if (auto* o = PutUp(*this, boss, vitri[static_cast<size_t>(k)])) {
        hove = o->Self();
        // The blocker stands for one wait and the next comes two waits after it: with 4 s it is up
        // from 4 to 8 and its successor appears at 12.
        core::GameState::DestroyAfterPlaying(*o, ThoiGianHien);
        ++spawned_;
    }
}

void Slide::Update() {
    Vector3 dir{1, 0, 0};
    switch (spawner_) {
        case Spawner::BossBan:
            // Read every frame, so a new speed on the spawner also reaches blockers already on
            // their way; once the spawner is gone they keep the last speed they read.
            if (auto* s = ConChanBossBan::instance) speed = s->speed;
            break;
        case Spawner::Ngang:
            if (auto* s = HienThiConChanKorvaDiNgang::instance) speed = s->speed;
            break;
        case Spawner::Doc:
            if (auto* s = HienThiConChanKorvaDidoc::instance) speed = s->speed;
            dir = {0, 1, 0};
            break;
    }
    transform().Translate(dir * (speed * core::GameState::PlayDeltaTime()));
    Vector3 p = transform().position();
    // The move follows the blocker's own axes, but the edge is tested on its position, by y for
    // the vertical kind and by x for the others. At speed 2, a blocker that starts at -3.5 and
    // moves straight along the tested axis is removed after about 3.5 s.
    if ((spawner_ == Spawner::Doc ? p.y : p.x) > kSlideEdge) engine().Destroy(&gameObject());
}

void Slide::DumpState(nlohmann::json& out) const {
    out["speed"] = speed;
    out["phase"] = "sliding";
}

void TatHienVatChan::Start() {
    if (auto* v = VatChan.get()) v->SetActive(false);
    StartCoroutine(Blink());
}

platform::Task TatHienVatChan::Blink() {
    for (;;) {
        co_await core::GameState::WaitPlaying(static_cast<float>(a));
        if (auto* v = VatChan.get()) v->SetActive(true);
        co_await core::GameState::WaitPlaying(static_cast<float>(b));
        // The reference is resolved again after each wait, as the object may have been destroyed
        // in the meantime.
        if (auto* v = VatChan.get()) v->SetActive(false);
    }
}

void TatHienVatChan::DumpState(nlohmann::json& out) const {
    out["phase"] = VatChan && VatChan->activeSelf() ? "shown" : "hidden";
}

void TimerCountdown::Start() {
    if (auto* h = hurryUp.get()) h->gameObject().SetActive(false);
    StartCoroutine(Count());
}

platform::Task TimerCountdown::Count() {
    // A start value of 0 or less skips the loop and calls End at once. From 3 the label shows 2, 1
    // and 0, a second apart, and End follows straight after the 0.
    while (timed > 0) {
        co_await core::GameState::WaitPlaying(1);
        // Nor does it tick behind the result; a continue that reopens the level lets it go on.
        if (Decided()) co_await platform::WaitUntil([] { return !Decided(); });
        timed -= 1;
        if (auto* t = timerCountdown.get()) t->text = "Timer:  " + std::to_string(timed);
        if (auto* h = hurryUp.get()) {
            // True for a single tick: the notice appears at 10 and is hidden again at 9.
            const bool hurry = timed == kHurryAt;
            h->gameObject().SetActive(hurry);
            if (hurry) h->transform().Translate({0, core::GameState::PlayDeltaTime(), 0});
        }
    }
    End();
}

bool TimerCountdown::Decided() {
    // Without a driver nothing counts as decided, and the clock runs on.
    const auto* driver = level::MainController::instance;
    return driver && driver->completed();
}

// Runs once, as Count has left its loop for good by then. _winOrLose picks the outcome to report;
// without a driver the label is still hidden.
void TimerCountdown::End() {
    ended_ = true;
    if (auto* driver = level::MainController::instance) {
        if (_winOrLose)
            driver->OnCompletePath(kCountdownPaths);
        else
            driver->Lose(level::MainController::EndCause::Countdown);
    }
    if (auto* t = timerCountdown.get()) t->gameObject().SetActive(false);
}

void TimerCountdown::DumpState(nlohmann::json& out) const {
    out["timed"] = timed;
    out["ended"] = ended_;
}

// Distances from 10 up need the early return, as the clamp would turn them into 1. At 5 units 21 -
// 10 gives face 11, at 0.5 it gives 20, and at 0 the clamp brings 21 back to 20.
int hangKorva::FaceFor(float d) {
    if (d >= 10) return 0;
    return std::clamp(static_cast<int>(std::floor(21 - 2 * d)), 1, kLastFace);
}

void hangKorva::Start() {
    if (!render)
        if (auto* r = GetComponent<platform::SpriteRenderer>()) render = r->Self<platform::SpriteRenderer>();
}

void hangKorva::Update() {
    auto* chain = chain::SphereController::instance;
    if (!chain) return;
    // No marble on the path is as far from the hole as can be.
    const float d = chain->spheres.empty() ? kFar : chain->KhoangCachLo();
    Khoangcach = d;
    face_ = FaceFor(d);
    auto* mono = core::MonoUtils::instance;
    // A short list of faces shows its last one rather than reading past it.
    if (mono && !mono->HangKorva.empty())
        if (auto* r = render.get())
            r->sprite = mono->HangKorva[std::min(static_cast<size_t>(face_), mono->HangKorva.size() - 1)];
    // smoke_ doubles as the flag that smoke is up: while it holds puffs, neither the sound nor new
    // puffs are started.
    if (d < kSmokeFrom && smoke_.empty()) {
        meta::Sound::PlayOther(meta::Sound::Others::Ganchet);
        const Vector3 at = transform().position() + Vector3{-0.05f, -0.05f, -0.5f};
        // Chosen when the smoke starts: a chain first read at 2 gets two puffs, and one that came
        // in at 8.5 keeps its single puff as it gets nearer.
        const int puffs = d < kThickSmokeFrom ? 2 : 1;
        for (int i = 0; i < puffs; ++i)
            if (mono && !mono->smokeHoleTemplate.empty())
                if (auto* o = engine().Instantiate(mono->smokeHoleTemplate, at)) smoke_.push_back(o->Self());
        if (!smoke_.empty()) smokeHole = smoke_.front();
    } else if (d >= kSmokeFrom && !smoke_.empty()) {
        for (auto& r : smoke_)
            if (auto* o = r.get()) engine().Destroy(o);
        smoke_.clear();
        // smokeHole is a second reference to the first puff, so it is dropped along with the list.
        smokeHole.reset();
    }
}

void hangKorva::DumpState(nlohmann::json& out) const {
    out["Khoangcach"] = Khoangcach;
    out["face"] = face_;
    out["sprite"] = render ? nlohmann::json(render->sprite) : nlohmann::json(nullptr);
    out["smoke"] = smoke_.size();
}

// One full turn takes 72 s of play time.
void CsRotate::Update() { transform().Rotate({0, kSpinDegreesPerSecond * core::GameState::PlayDeltaTime(), 0}); }

// Set again every frame, so a rotation picked up in between does not last.
void DontRotate::Update() { transform().SetRotation(platform::Quaternion::Identity()); }

void RegisterBlockerTypes(platform::ComponentRegistry& registry) {
    registry.Register<ConChanBossBan>("ConChanBossBan")
        .Field("VatChan", &ConChanBossBan::VatChan)
        .Field("VatChanBoomp", &ConChanBossBan::VatChanBoomp)
        .Field("vitri", &ConChanBossBan::vitri)
        .Field("ThoiGianHien", &ConChanBossBan::ThoiGianHien)
        .Field("speed", &ConChanBossBan::speed);
    // Both sliding spawners have the same fields, so one generic lambda registers them.
    // type_identity passes the type without a component object being made.
    auto slideSpawner = [&](auto tag, const char* name) {
        using T = typename decltype(tag)::type;
        registry.Register<T>(name)
            .Field("VatChan", &T::VatChan)
            .Field("vitri", &T::vitri)
            .Field("ThoiGianHien", &T::ThoiGianHien)
            .Field("speed", &T::speed)
            .Field("distance", &T::distance);
    };
    slideSpawner(std::type_identity<HienThiConChanKorvaDiNgang>{}, "HienThiConChanKorvaDiNgang");
    slideSpawner(std::type_identity<HienThiConChanKorvaDidoc>{}, "HienThiConChanKorvaDidoc");
    registry.Register<ConChanHienRa>("ConChanHienRa")
        .Field("boss", &ConChanHienRa::boss)
        .Field("vitri", &ConChanHienRa::vitri)
        .Field("flag", &ConChanHienRa::flag)
        .Field("distance", &ConChanHienRa::distance)
        .Field("ThoiGianHien", &ConChanHienRa::ThoiGianHien);
    // These three register no fields: the speed comes from the spawner while sliding, and the
    // constructor has already fixed which spawner that is.
    registry.Register<ConChanKorvaBosss>("ConChanKorvaBosss");
    registry.Register<ConChanKorvaDiNgang>("ConChanKorvaDiNgang");
    registry.Register<conchanbandidoc>("conchanbandidoc");
    registry.Register<TatHienVatChan>("TatHienVatChan")
        .Field("a", &TatHienVatChan::a)
        .Field("b", &TatHienVatChan::b)
        .Field("VatChan", &TatHienVatChan::VatChan);
    registry.Register<TimerCountdown>("TimerCountdown")
        .Field("timerCountdown", &TimerCountdown::timerCountdown)
        .Field("timed", &TimerCountdown::timed)
        .Field("_winOrLose", &TimerCountdown::_winOrLose)
        .Field("hurryUp", &TimerCountdown::hurryUp);
    registry.Register<hangKorva>("hangKorva")
        .Field("Khoangcach", &hangKorva::Khoangcach)
        .Field("render", &hangKorva::render)
        .Field("smokeHole", &hangKorva::smokeHole);
    registry.Register<CsRotate>("CsRotate");
    registry.Register<DontRotate>("DontRotate");
}

}  // namespace bosses
