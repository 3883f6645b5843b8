/*
 * Fades the current track out and starts another on the same audio source, following a saved
 * on/off preference. Play starts the ChangeMusic coroutine unless the wanted track is already
 * sounding. SetEnabled stores the preference and, if asked, applies it at once through
 * UpdateSetting.
 */
#include "meta/Music.h"

#include <nlohmann/json.hpp>

#include "meta/CPlayerPrefs.h"
#include "platform/Log.h"

namespace meta {

namespace {
constexpr float kFadeStep = 0.2f;
constexpr float kFadeFloor = 0.1f;
constexpr float kFadeInterval = 0.1f;  // seconds
}  // namespace

void Music::Awake() { SetInstance(); }
void Music::OnDestroy() {
    ClearInstance();
}

bool Music::IsEnabled() { return CPlayerPrefs::GetBool("music_enabled", true); }

void Music::SetEnabled(bool enabled, bool updateMusic) {
    CPlayerPrefs::SetBool("music_enabled", enabled);
    if (updateMusic) UpdateSetting();
}

void Music::UpdateSetting() {
    if (!audioSource.get()) return;
    if (IsEnabled())
        Play(currentType);
    else
        Stop();
}

void Music::Play(Type type) {
    if (type == Type::None) return;
    auto* s = audioSource.get();
    if (type == currentType && s && s->isPlaying()) return;
    StartCoroutine(ChangeMusic(type));
}

void Music::Stop() {
    if (auto* s = audioSource.get()) s->Stop();
}

void Music::SetSilencedByVideo(bool silenced) {
    silencedByVideo_ = silenced;
    if (auto* s = audioSource.get()) s->mute = silenced;
}

platform::Task Music::ChangeMusic(Type type) {
    auto* s = audioSource.get();
    if (!s) co_return;
    // From volume 1, five steps of 0.2 bring it under the 0.1 floor, about half a second with the
    // waits.
    while (s->volume >= kFadeFloor) {
        s->volume -= kFadeStep;
        co_await platform::Wait(kFadeInterval);
        // The source may be gone after the wait, so the pointer is fetched again.
        s = audioSource.get();
        if (!s) co_return;
    }
    s->Stop();
    if (IsEnabled()) {
        auto index = static_cast<size_t>(type);
        if (index < musicClips.size() && !musicClips[index].empty()) {
            currentType = type;
            s->clip = musicClips[index];
            s->loop = true;
            s->volume = 1.0f;
            // A track that starts during a video stays silent.
            s->mute = silencedByVideo_;
            s->Play();
        } else {
            platform::Log::Warning("music: musicClips has no clip at " + std::to_string(index));
        }
    }
    // Undoes the fade even when no new track started.
    s->volume = 1.0f;
}

void Music::DumpState(nlohmann::json& out) const {
    out["currentType"] = static_cast<int>(currentType);
    out["enabled"] = IsEnabled();
}

}  // namespace meta
