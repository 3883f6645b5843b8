#pragma once
// Sound: clips synthesised from content/audio/clips.json and the channels that play
// them. Game code mostly talks to AudioSource (platform/AudioSource.h).
//
// Every play, stop and volume change goes to an event log, with or without a sound card,
// so headless runs and tests see what would be heard. A channel's sound ends when its
// clip's length has passed in unscaled game time (sound does not slow with the time
// scale), so logic that waits for a sound runs the same with and without a device.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Registry.h"
#include "platform/Synth.h"

namespace platform {

class Engine;
class MixerDevice;

struct AudioEvent {
    enum class Kind { Play, Stop, Volume };
    uint64_t frame = 0;
    double time = 0;  // unscaled seconds
    Kind kind = Kind::Play;
    std::string clip;
    float volume = 0;  // as asked; a muted channel keeps its volume but is silent
    bool loop = false;
    bool mute = false;
    std::string source;  // the object that asked, when a source did
    uint32_t channel = 0;
};

const char* ToString(AudioEvent::Kind kind);

class AudioSystem {
public:
    using Channel = uint32_t;
    static constexpr Channel kNoChannel = 0;
    static constexpr const char* kClipFile = "audio/clips.json";

    explicit AudioSystem(Engine& engine);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;
    static void RegisterTypes(ComponentRegistry& registry);

    // --- clips ---
    // Reads the clip file now; throws ContentError naming file, clip and field. Without
    // this call the file is read on first use and a problem is logged once instead.
    void LoadClips();
    // The clip's sound, synthesised on first use; nullptr (and one warning per name)
    // when there is no such clip.
    const PcmClip* Clip(std::string_view name);
    bool HasClip(std::string_view name);
    std::vector<std::string> ClipNames();
    // Starts making every clip on worker threads and returns at once, so neither the first
    // frame nor a first play waits for them all: a clip asked for meanwhile is made there
    // and then by the one asking (or, when a worker has it in hand, waited for). Without
    // threads (the browser) nothing is made here; SynthesiseNext makes one at a time.
    void SynthesiseAhead();
    // Makes one clip that is not made yet, on the calling thread; false when none is left.
    bool SynthesiseNext();

    // --- channels ---
    // Starts a clip on a new channel; kNoChannel when the clip does not exist.
    Channel Play(std::string_view clip, float volume = 1, bool loop = false, std::string_view source = {},
                 bool mute = false);
    // Logged only when the channel was still playing.
    void Stop(Channel channel);
    // Logged only when something changed on a playing channel.
    void SetVolume(Channel channel, float volume, bool mute = false);
    bool IsPlaying(Channel channel) const;
    void StopAll();
    size_t playingCount() const;

    // --- event log ---
    const std::vector<AudioEvent>& log() const { return log_; }
    void ClearLog() {
        log_.clear();
        logFull_ = false;
    }
    // One JSON object per line; false and a reason when the file cannot be written.
    bool WriteLog(const std::filesystem::path& path, std::string& why) const;

    // --- device ---
    // Opens the sound card; on failure logs one line, returns false with the reason and
    // the game carries on silently. Looping sounds already playing start on the device.
    bool OpenDevice(std::string& why);
    void CloseDevice();
    bool deviceOpen() const { return device_ != nullptr; }
    // The application's pause: the card goes silent and every sound waits where it is (their
    // ends are in game time, which waits too). A device opened meanwhile opens paused.
    void PauseDevice(bool paused);
    bool devicePaused() const { return devicePaused_; }

private:
    struct ChannelState {
        Channel id = kNoChannel;
        std::string clipName;
        const PcmClip* clip = nullptr;
        float volume = 1;
        bool mute = false;
        bool loop = false;
        double end = 0;  // unscaled time the sound ends, when it does not loop
        std::string source;
        int device = -1;  // mixer channel, when a device is open
    };
    void EnsureLoaded();
    double Now() const;
    bool Live(const ChannelState& c) const;
    ChannelState* Find(Channel channel);
    void Reap();
    void Record(AudioEvent::Kind kind, const ChannelState& c);
    void StartOnDevice(ChannelState& c);
    bool DeviceOwns(const ChannelState& c) const;

    Engine& engine_;
    bool loadTried_ = false;
    std::map<std::string, ClipDesc, std::less<>> descs_;
    // A clip's sound, made once by whichever thread claims it first.
    struct Made {
        enum State : int { kWaiting, kMaking, kMade };
        const ClipDesc* desc = nullptr;
        PcmClip pcm;
        std::atomic<int> state{kWaiting};
    };
    // Node-stable: the device points into it. Its nodes are all in place before any worker
    // starts, so workers never see it change shape.
    std::map<std::string, Made, std::less<>> pcm_;
    bool Make(Made& made);  // false when another thread has it
    void StopMakers();
    std::mutex madeMutex_;
    std::condition_variable madeSignal_;
    std::atomic<bool> stopMaking_{false};
    std::vector<std::thread> makers_;
    std::set<std::string, std::less<>> warned_;
    std::vector<ChannelState> channels_;
    Channel nextId_ = 1;
    std::vector<AudioEvent> log_;
    bool logFull_ = false;
    std::unique_ptr<MixerDevice> device_;
    bool devicePaused_ = false;
    std::map<int, Channel> deviceOwner_;  // mixer channel to the channel that last took it
};

}  // namespace platform
