/*
 * Runs a beam's cycle off a single clock, counter, which Update advances by play time and compares
 * with fixed thresholds around 2. Each range of the clock calls Show with a width share or Hide,
 * and those two switch the beam object and its emitters together. Start has to come first, since
 * it saves the full scale that Show multiplies. The pause is the clock being set back and climbing
 * up again.
 */
#include "bosses/Beam.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "core/GameState.h"
#include "meta/Sound.h"
#include "platform/AudioSource.h"
#include "platform/Engine.h"

namespace bosses {

namespace {
constexpr float kEndlessCounter = 2.35f;
constexpr float kBurstEnd = 2.4f;  // the full beam is on from here
// floor rounds down, so a scroll that runs backwards wraps too: -0.25 becomes 0.75.
float Wrap01(float v) { return v - std::floor(v); }
}  // namespace

void Beam::Start() {
    counter -= startDelay;
    Emitters(false);
    if (!beam)
        if (auto* t = transform().Find("Beam")) beam = t->gameObject().Self();
    if (auto* b = beam.get()) scaleBuffer = b->transform().localScale();
}

void Beam::Show(float widthShare) {
    shown_ = true;
    width_ = widthShare;
    if (auto* b = beam.get()) {
        b->SetActive(true);
        platform::Vector3 s = b->transform().localScale();
        // Scales from the saved width and not the current one, so shares don't multiply up: 0.3
        // and then 0.7 gives 0.7 of the full width. z takes the x value as well.
        b->transform().SetLocalScale({scaleBuffer.x * widthShare, s.y, scaleBuffer.x * widthShare});
    }
    Emitters(true);
}

void Beam::Hide() {
    shown_ = false;
    if (auto* b = beam.get()) b->SetActive(false);
    Emitters(false);
}

void Beam::Emitters(bool on) {
    for (auto& p : particles)
        if (auto* o = p.get()) o->SetActive(on);
}

void Beam::Update() {
    const float dt = core::GameState::PlayDeltaTime();
    if (counter > 2) {
        textureOffset.x = Wrap01(textureOffset.x + animationSpeed * dt * xMultiplier);
        textureOffset.y = Wrap01(textureOffset.y + animationSpeed * dt * yMultiplier);
    }
    if (beamDuration < 0) {
        // Held above 2, so the texture keeps scrolling.
        counter = kEndlessCounter;
        Show(1);
        return;
    }
    counter += dt;
    const float c = counter;
    auto* audio = GetComponent<platform::AudioSource>();
    if (c > 1.9f && c < 2.0f) {
        Show(0.3f);
        if (audio && !audio->isPlaying()) {
            if (auto* sound = meta::Sound::instance)
                sound->Play(*audio);
            else
                audio->Play();
        }
    } else if (c < 2.1f) {
        Hide();
    } else if (c < 2.2f) {
        Show(0.7f);
    } else if (c < 2.3f) {
        Hide();
    } else if (c < kBurstEnd) {
        Show(1);
    } else if (c > beamDuration + kBurstEnd) {
        // Reached past 5.4 with a beamDuration of 3; from 2.4 up to there no branch matches and
        // the beam stays as it was.
        Hide();
        if (audio) audio->Stop();
        // With a pauseDelay of 2 the clock restarts at 0, so the next thin flash comes after 1.9
        // s.
        counter = 2 - pauseDelay;
    }
}

void Beam::DumpState(nlohmann::json& out) const {
    out["counter"] = counter;
    out["shown"] = shown_;
    out["width"] = width();
    out["textureOffset"] = {textureOffset.x, textureOffset.y};
}

void RegisterBeamTypes(platform::ComponentRegistry& registry) {
    registry.Register<Beam>("Beam")
        .Field("counter", &Beam::counter)
        .Field("beam", &Beam::beam)
        .Field("startDelay", &Beam::startDelay)
        .Field("pauseDelay", &Beam::pauseDelay)
        .Field("beamDuration", &Beam::beamDuration)
        .Field("animationSpeed", &Beam::animationSpeed)
        .Field("xMultiplier", &Beam::xMultiplier)
        .Field("yMultiplier", &Beam::yMultiplier)
        .Field("particles", &Beam::particles)
        .Field("playAudio", &Beam::playAudio);
}

}  // namespace bosses
