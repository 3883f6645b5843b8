/*
 * Plays PCM clips through SDL_mixer. Open starts the audio subsystem and the device, and the
 * destructor undoes both. Play wraps a clip's samples in a chunk without copying them, keeps it by
 * the clip's address and returns a channel number. Later calls pass that channel together with the
 * clip, and act only if the channel is still playing it.
 */
#include "platform/sdl/Mixer.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_mixer.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/Synth.h"

namespace platform {

namespace {
// The number of sounds that can play at once; with all channels busy, Play returns -1.
constexpr int kMixChannels = 32;

// Limits the volume to 0..1 before scaling: 0.5 becomes 64 of 128, and 1.7 becomes 128.
int ToMixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

struct MixerDevice::Chunk {
    Mix_Chunk* chunk = nullptr;
    ~Chunk() {
        if (chunk) Mix_FreeChunk(chunk);  // the samples stay ours: quick-loaded chunks do not own them
    }
};

std::unique_ptr<MixerDevice> MixerDevice::Open(std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = std::string("no audio: ") + SDL_GetError();
        return nullptr;
    }
    // No format changes allowed: SDL converts for the card, so our PCM always fits.
    if (Mix_OpenAudioDevice(kAudioRate, AUDIO_S16SYS, kAudioChannels, 1024, nullptr, 0) != 0) {
        why = std::string("no audio device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kMixChannels);
    auto d = std::make_unique<MixerDevice>(Token{});
    const char* driver = SDL_GetCurrentAudioDriver();
    d->driver_ = driver ? driver : "";
    return d;
}

MixerDevice::MixerDevice(Token) {}

MixerDevice::~MixerDevice() {
    // Playback stops before the chunks are freed, and the chunks go before the device closes.
    Mix_HaltChannel(-1);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Must run before clips are freed or their samples move, since the chunks point into those
// buffers.
void MixerDevice::ForgetClips() {
    Mix_HaltChannel(-1);
    chunks_.clear();
}

int MixerDevice::Play(const PcmClip& clip, bool loop, float volume) {
    if (clip.samples.empty()) return -1;
    auto& slot = chunks_[&clip];
    if (!slot) {
        slot = std::make_unique<Chunk>();
        // The mixer only reads the buffer; its interface is not const.
        auto* bytes = reinterpret_cast<Uint8*>(const_cast<int16_t*>(clip.samples.data()));
        // The length is in bytes: 1000 samples make 2000.
        slot->chunk = Mix_QuickLoad_RAW(bytes, static_cast<Uint32>(clip.samples.size() * sizeof(int16_t)));
    }
    if (!slot->chunk) return -1;
    int ch = Mix_PlayChannel(-1, slot->chunk, loop ? -1 : 0);
    // Set on every play, because a reused channel keeps the volume of its previous sound.
    if (ch >= 0) Mix_Volume(ch, ToMixVolume(volume));
    return ch;
}

// Channels are reused, so an old number may now carry another clip. The playing test is needed
// too: a finished channel can still report its last chunk.
bool MixerDevice::Owns(int channel, const PcmClip& clip) const {
    if (channel < 0 || !Mix_Playing(channel)) return false;
    auto it = chunks_.find(&clip);
    return it != chunks_.end() && Mix_GetChunk(channel) == it->second->chunk;
}

void MixerDevice::Stop(int channel, const PcmClip& clip) {
    if (Owns(channel, clip)) Mix_HaltChannel(channel);
}

void MixerDevice::SetVolume(int channel, const PcmClip& clip, float volume) {
    if (Owns(channel, clip)) Mix_Volume(channel, ToMixVolume(volume));
}

void MixerDevice::SetPaused(bool paused) {
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
#ifdef __EMSCRIPTEN__
    // The page's audio context stops asking for samples too: no mixing in a hidden tab.
    EM_ASM({
        var context = Module.SDL2 && Module.SDL2.audioContext;
        if (!context) return;
        if ($0) context.suspend(); else context.resume();
    }, paused ? 1 : 0);
#endif
}

}  // namespace platform
