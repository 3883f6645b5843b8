#pragma once
// Sound effects. The switch mutes the effects source rather than skipping plays, so a
// sound turned back on mid-effect is heard where it is.
#include <string>
#include <vector>

#include "platform/AudioSource.h"
#include "platform/GameObject.h"
#include "platform/ProcessState.h"
#include "platform/Ref.h"
#include "platform/Registry.h"

namespace meta {

class Sound : public platform::Component, public platform::Singleton<Sound> {
public:
    enum class Button { Default = 0 };
    enum class Others {
        Shoot = 0, Hit, Explosion, Match, FireBall, MoveBack, Pause, Win, Fail, ChangeColor,
        Ganchet, Trungboss, Trungcannon, cannonxuathien, trungboss2, boss2xuathien, trungbossbienhinh,
        bossbienhinhban, chapbanh, bosstrum, c1, c2, c3, c4, c5, booter, traiphaiboss4, bangiuaboss4,
        ghost, hienbooter,
        // Ours, after the fixed ones: a marble falling into the hole, the second-chance offer,
        // the result's stars landing (first, second, third), a run popping, a gap closing.
        Fall, AlmostLost, Star1, Star2, Star3, Pop, Close,
    };
    static constexpr int kOthersCount = 37;

    using platform::Singleton<Sound>::instance;

    platform::Ref<platform::AudioSource> audioSource;
    platform::Ref<platform::AudioSource> loopAudioSource;
    std::vector<std::string> buttonClips;  // by Sound::Button
    std::vector<std::string> otherClips;   // by Sound::Others

    static bool IsEnabled();
    static bool IsMuted() { return !IsEnabled(); }
    void SetEnabled(bool enabled);
    void UpdateSetting();
    // Sets the effects volume (for every effect playing on it), then plays the clip.
    void Play(Others type, float volume);
    // The same on the scene's sound service, when there is one; game effects play at half volume.
    static void PlayOther(Others type, float volume = 0.5f);
    void PlayButton(Button type = Button::Default);
    void Play(const std::string& clip);
    // An object's own source plays only while sound is on.
    void Play(platform::AudioSource& source);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;

private:
    void PlayClip(const std::vector<std::string>& table, int index, const char* tableName);
};

}  // namespace meta

template <>
struct platform::EnumNames<meta::Sound::Others> {
    static constexpr bool defined = true;
    static constexpr std::pair<const char*, meta::Sound::Others> values[] = {
        {"Shoot", meta::Sound::Others::Shoot}, {"Hit", meta::Sound::Others::Hit},
        {"Explosion", meta::Sound::Others::Explosion}, {"Match", meta::Sound::Others::Match},
        {"FireBall", meta::Sound::Others::FireBall}, {"MoveBack", meta::Sound::Others::MoveBack},
        {"Pause", meta::Sound::Others::Pause}, {"Win", meta::Sound::Others::Win}, {"Fail", meta::Sound::Others::Fail},
        {"ChangeColor", meta::Sound::Others::ChangeColor}, {"Ganchet", meta::Sound::Others::Ganchet},
        {"Trungboss", meta::Sound::Others::Trungboss}, {"Trungcannon", meta::Sound::Others::Trungcannon},
        {"cannonxuathien", meta::Sound::Others::cannonxuathien}, {"trungboss2", meta::Sound::Others::trungboss2},
        {"boss2xuathien", meta::Sound::Others::boss2xuathien},
        {"trungbossbienhinh", meta::Sound::Others::trungbossbienhinh},
        {"bossbienhinhban", meta::Sound::Others::bossbienhinhban}, {"chapbanh", meta::Sound::Others::chapbanh},
        {"bosstrum", meta::Sound::Others::bosstrum}, {"c1", meta::Sound::Others::c1}, {"c2", meta::Sound::Others::c2},
        {"c3", meta::Sound::Others::c3}, {"c4", meta::Sound::Others::c4}, {"c5", meta::Sound::Others::c5},
        {"booter", meta::Sound::Others::booter}, {"traiphaiboss4", meta::Sound::Others::traiphaiboss4},
        {"bangiuaboss4", meta::Sound::Others::bangiuaboss4}, {"ghost", meta::Sound::Others::ghost},
        {"hienbooter", meta::Sound::Others::hienbooter}, {"Fall", meta::Sound::Others::Fall},
        {"AlmostLost", meta::Sound::Others::AlmostLost}, {"Star1", meta::Sound::Others::Star1},
        {"Star2", meta::Sound::Others::Star2}, {"Star3", meta::Sound::Others::Star3}, {"Pop", meta::Sound::Others::Pop},
        {"Close", meta::Sound::Others::Close},
    };
};
