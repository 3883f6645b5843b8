/*
 * Plays one main clip and any number of overlapping one-shots for a component, each on its own
 * channel of the engine's audio system. The public volume and mute fields are plain data: Apply
 * compares them with the last applied pair and pushes a change to the channels, from LateUpdate
 * and before a new sound starts. Disabling the component stops the main clip and the one-shots.
 */
#include "platform/AudioSource.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/Engine.h"

namespace platform {

AudioSystem& AudioSource::system() const { return engine().audio(); }

void AudioSource::Apply() {
    if (volume == appliedVolume_ && mute == appliedMute_) return;
    appliedVolume_ = volume;
    appliedMute_ = mute;
    AudioSystem& s = system();
    s.SetVolume(main_, volume, mute);
    // Each one-shot keeps its own scale, so volume 0.5 with scale 0.5 gives 0.25.
    for (const auto& o : oneShots_) s.SetVolume(o.channel, volume * o.scale, mute);
}

void AudioSource::Play() {
    AudioSystem& s = system();
    s.Stop(main_);
    main_ = AudioSystem::kNoChannel;
    Apply();
    main_ = s.Play(clip, volume, loop, name(), mute);
}

void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale) {
    Apply();
    AudioSystem& s = system();
    // Finished one-shots are dropped here, which keeps the list from growing with every sound
    // played.
    std::erase_if(oneShots_, [&s](const OneShot& o) { return !s.IsPlaying(o.channel); });
    AudioSystem::Channel ch = s.Play(clipName, volume * volumeScale, false, name(), mute);
    if (ch != AudioSystem::kNoChannel) oneShots_.push_back({ch, volumeScale});
}

void AudioSource::Stop() {
    AudioSystem& s = system();
    s.Stop(main_);
    main_ = AudioSystem::kNoChannel;
    for (const auto& o : oneShots_) s.Stop(o.channel);
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    const AudioSystem& s = engine().audio();
    if (s.IsPlaying(main_)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(), [&s](const OneShot& o) { return s.IsPlaying(o.channel); });
}

void AudioSource::OnEnable() {
    appliedVolume_ = volume;
    appliedMute_ = mute;
    if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::LateUpdate() { Apply(); }

void AudioSource::DumpState(nlohmann::json& out) const {
    out["clip"] = clip;
    out["isPlaying"] = isPlaying();
    out["volume"] = volume;
    out["mute"] = mute;
}

}  // namespace platform
