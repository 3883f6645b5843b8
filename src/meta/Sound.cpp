/*
 * Plays one-shot sound effects through a shared audio source, picking clips from tables by enum
 * value. The on/off choice is kept in the player prefs; UpdateSetting copies it into the source's
 * mute flag at Start and after SetEnabled, so table plays go ahead without asking and the mute
 * keeps them silent.
 */
#include "meta/Sound.h"

#include <nlohmann/json.hpp>

#include "meta/CPlayerPrefs.h"
#include "platform/Log.h"

namespace meta {

void Sound::Awake() { SetInstance(); }
void Sound::Start() { UpdateSetting(); }
void Sound::OnDestroy() {
    ClearInstance();
}

bool Sound::IsEnabled() { return CPlayerPrefs::GetBool("sound_enabled", true); }

void Sound::SetEnabled(bool enabled) {
    CPlayerPrefs::SetBool("sound_enabled", enabled);
    UpdateSetting();
}

void Sound::UpdateSetting() {
    if (auto* s = audioSource.get()) s->mute = !IsEnabled();
}

void Sound::PlayClip(const std::vector<std::string>& table, int index, const char* tableName) {
    auto* s = audioSource.get();
    if (!s) return;
    // The sign test comes first because a negative index cast to size_t would become a huge
    // number.
    if (index < 0 || static_cast<size_t>(index) >= table.size() || table[static_cast<size_t>(index)].empty()) {
        // A missing entry is a content slip; say which, and play nothing rather than stop.
        platform::Log::Warning("sound: " + std::string(tableName) + " has no clip at " + std::to_string(index));
        return;
    }
    s->PlayOneShot(table[static_cast<size_t>(index)], 1);
}

void Sound::PlayOther(Others type, float volume) {
    if (instance) instance->Play(type, volume);
}

void Sound::Play(Others type, float volume) {
    // The level stays on the source, so a later PlayButton or named clip is heard at it too.
    if (auto* s = audioSource.get()) s->volume = volume;
    PlayClip(otherClips, static_cast<int>(type), "otherClips");
}

void Sound::PlayButton(Button type) { PlayClip(buttonClips, static_cast<int>(type), "buttonClips"); }

void Sound::Play(const std::string& clip) {
    if (auto* s = audioSource.get()) s->PlayOneShot(clip, 1);
}

void Sound::Play(platform::AudioSource& source) {
    if (IsEnabled()) source.Play();
}

void Sound::DumpState(nlohmann::json& out) const { out["enabled"] = IsEnabled(); }

}  // namespace meta
