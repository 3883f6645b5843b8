#pragma once
// Background music: one looping source; a change fades the old track out first.
#include <string>
#include <vector>

#include "platform/AudioSource.h"
#include "platform/GameObject.h"
#include "platform/ProcessState.h"
#include "platform/Ref.h"
#include "platform/Registry.h"
#include "platform/Task.h"

namespace meta {

class Music : public platform::Component, public platform::Singleton<Music> {
public:
    // The values index musicClips, so Main1 plays slot 2 and slot 0 is never played; reordering
    // them changes which track is heard.
    enum class Type { None = 0, Home, Main1, Main2, Main3 };

    using platform::Singleton<Music>::instance;

    platform::Ref<platform::AudioSource> audioSource;
    std::vector<std::string> musicClips;  // by Music::Type
    // Stop leaves this set, so turning music back on starts the same track; None makes Play do
    // nothing.
    Type currentType = Type::None;

    static bool IsEnabled();
    static bool IsMuted() { return !IsEnabled(); }
    void SetEnabled(bool enabled, bool updateMusic);
    void UpdateSetting();
    void Play(Type type);
    void Play() { Play(currentType); }
    void Stop();
    // A full-screen video is over the game: the track goes silent and keeps its place,
    // and comes back as it was when the video goes.
    void SetSilencedByVideo(bool silenced);
    bool silencedByVideo() const { return silencedByVideo_; }

    void Awake() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;

private:
    platform::Task ChangeMusic(Type type);
    bool silencedByVideo_ = false;
};

}  // namespace meta

template <>
struct platform::EnumNames<meta::Music::Type> {
    static constexpr bool defined = true;
    static constexpr std::pair<const char*, meta::Music::Type> values[] = {
        {"None", meta::Music::Type::None}, {"Home", meta::Music::Type::Home}, {"Main1", meta::Music::Type::Main1},
        {"Main2", meta::Music::Type::Main2}, {"Main3", meta::Music::Type::Main3}};
};
