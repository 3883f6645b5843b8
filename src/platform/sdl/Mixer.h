#pragma once
// The sound card, through SDL_mixer. Plays our own PCM clips; one mixer channel per
// playing sound. Knows nothing of sources or the event log: AudioSystem drives it.
#include <map>
#include <memory>
#include <string>

namespace platform {

struct PcmClip;

class MixerDevice {
public:
    // Opens the default output at 44100 Hz, 16-bit stereo; nullptr and a reason when there
    // is no device.
    static std::unique_ptr<MixerDevice> Open(std::string& why);
    ~MixerDevice();
    MixerDevice(const MixerDevice&) = delete;
    MixerDevice& operator=(const MixerDevice&) = delete;

    // Starts a clip; returns the mixer channel, or -1 when every channel is busy.
    // The clip's samples must outlive the device.
    int Play(const PcmClip& clip, bool loop, float volume);
    // Both do nothing when the channel now plays something other than this clip.
    void Stop(int channel, const PcmClip& clip);
    void SetVolume(int channel, const PcmClip& clip, float volume);
    // Holds every playing sound where it is, or lets them go on.
    void SetPaused(bool paused);
    // Halts everything and drops the chunks, before the clips they read are freed.
    void ForgetClips();
    const std::string& driver() const { return driver_; }

private:
    struct Token {};  // only Open makes devices

public:
    explicit MixerDevice(Token);

private:
    struct Chunk;
    bool Owns(int channel, const PcmClip& clip) const;
    std::map<const PcmClip*, std::unique_ptr<Chunk>> chunks_;
    std::string driver_;
};

}  // namespace platform
