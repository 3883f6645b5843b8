#pragma once
// The component that plays sounds for an object.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/Audio.h"
#include "platform/GameObject.h"

namespace platform {

// A sound emitter on an object. Fields changed directly (volume, mute) reach the playing
// sound at the end of the frame, or at once through Play, PlayOneShot and Stop.
class AudioSource : public Component {
public:
    std::string clip;
    float volume = 1;
    bool loop = false;  // read when the clip starts
    bool playOnAwake = true;
    bool mute = false;

    // Restarts the source's clip.
    void Play();
    // Plays a clip over whatever the source plays; Stop ends these too.
    void PlayOneShot(const std::string& clipName, float volumeScale = 1);
    void Stop();
    // True while the clip or a one-shot is still sounding.
    bool isPlaying() const;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void DumpState(nlohmann::json& out) const override;

private:
    struct OneShot {
        AudioSystem::Channel channel;
        float scale;
    };
    AudioSystem& system() const;
    void Apply();
    AudioSystem::Channel main_ = AudioSystem::kNoChannel;
    std::vector<OneShot> oneShots_;
    float appliedVolume_ = 1;
    bool appliedMute_ = false;
};

}  // namespace platform
