/*
 * Keeps named clips, the channels playing them and a log of what was asked for, with an optional
 * mixer device on top. A play request finds the clip's description, works out an end time from its
 * length, logs the event and touches sample data only when a device is open. Channels end by
 * comparing that time with the unscaled clock, so the device never decides what counts as playing.
 * Samples are made once per clip, by workers or by the caller, with an atomic state settling who
 * makes them. Descriptions, samples and device point into one another, so a reload must stop
 * channels and workers before it clears them.
 */
#include "platform/Audio.h"

#include <algorithm>
#include <fstream>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/AudioSource.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/sdl/Mixer.h"

namespace platform {

namespace {
// Events beyond this many are dropped, so a long run cannot grow the log without bound.
constexpr size_t kLogCapacity = 100000;
}

const char* ToString(AudioEvent::Kind kind) {
    switch (kind) {
        case AudioEvent::Kind::Play: return "play";
        case AudioEvent::Kind::Stop: return "stop";
        case AudioEvent::Kind::Volume: return "volume";
    }
    // Reached only by a value outside the enumerators, since the switch returns for each of them.
    return "?";
}

AudioSystem::AudioSystem(Engine& engine) : engine_(engine) {}

AudioSystem::~AudioSystem() {
    // The workers must be joined here: destroying a std::thread that is still joinable ends the
    // program, and they read pcm_ and descs_ while they run.
    StopMakers();
    CloseDevice();
}

void AudioSystem::RegisterTypes(ComponentRegistry& registry) {
    // These names are what content files write as keys, because the loader finds a field by its
    // registered name. Renaming one breaks the files that use it.
    registry.Register<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("mute", &AudioSource::mute)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop);
}

// --- clips ---

void AudioSystem::LoadClips() {
    loadTried_ = true;
    // Parsing comes before anything is torn down, so a file that fails to parse throws with the
    // old clips and playing channels untouched.
    auto parsed = ParseClipFile(engine_.content().ReadJsonFile(kClipFile));
    // Sounds still playing keep pointers into the old buffers.
    StopAll();
    // Workers walk pcm_ and follow pointers into descs_, so they have to be gone before either map
    // is cleared.
    StopMakers();
    if (device_) device_->ForgetClips();
    descs_.clear();
    for (auto& [name, d] : parsed) descs_.emplace(name, std::move(d));
    pcm_.clear();
    warned_.clear();
}

void AudioSystem::EnsureLoaded() {
    if (loadTried_) return;
    // Set before the attempt, so a broken file is reported once and not read again at each lookup.
    loadTried_ = true;
    try {
        LoadClips();
    } catch (const ContentError& e) {
        engine_.log().Write(LogLevel::Error, std::string("audio: ") + e.what() + "; playing no sounds");
    }
}

const PcmClip* AudioSystem::Clip(std::string_view name) {
    EnsureLoaded();
    auto it = pcm_.find(name);
    if (it == pcm_.end()) {
        auto d = descs_.find(name);
        if (d == descs_.end()) {
            if (warned_.emplace(name).second)
                engine_.log().Write(LogLevel::Warning, name.empty() ? std::string("audio: asked to play with no clip set")
                                                                    : "audio: no clip named \"" + std::string(name) + "\" in " + kClipFile);
            return nullptr;
        }
        // No worker runs now: they start only once every clip has its node.
        it = pcm_.try_emplace(d->first).first;
        it->second.desc = &d->second;
    }
    Made& made = it->second;
    // Make returns false only while another thread is synthesising this clip. The wait then lasts
    // until that thread stores kMade, so the samples returned are complete.
    if (!Make(made)) {
        std::unique_lock lock(madeMutex_);
        madeSignal_.wait(lock, [&] { return made.state.load(std::memory_order_acquire) == Made::kMade; });
    }
    return &made.pcm;
}

bool AudioSystem::Make(Made& made) {
    int expected = Made::kWaiting;
    // The exchange lets just one thread move a clip from kWaiting to kMaking. When it fails,
    // expected holds the state found: kMade means the samples are ready, kMaking means someone
    // else is at work.
    if (!made.state.compare_exchange_strong(expected, Made::kMaking, std::memory_order_acq_rel))
        return expected == Made::kMade;
    made.pcm = Synthesise(*made.desc);
    {
        // Storing under the mutex keeps a waiter from testing the state, missing the notification
        // and then sleeping for good.
        std::lock_guard lock(madeMutex_);
        made.state.store(Made::kMade, std::memory_order_release);
    }
    madeSignal_.notify_all();
    return true;
}

bool AudioSystem::SynthesiseNext() {
    EnsureLoaded();
    // Walks the nodes SynthesiseAhead put in place. A clip claimed by another thread between the
    // load and Make is passed over.
    for (auto& [name, made] : pcm_)
        if (made.state.load(std::memory_order_acquire) == Made::kWaiting && Make(made)) return true;
    return false;
}

void AudioSystem::SynthesiseAhead() {
    EnsureLoaded();
    if (!makers_.empty()) return;
    for (const auto& [name, desc] : descs_) {
        // A clip that already has a node keeps it, along with any samples made earlier. In the
        // browser the nodes are still added, for SynthesiseNext to work through.
        auto [it, added] = pcm_.try_emplace(name);
        if (added) it->second.desc = &desc;
    }
#if !defined(__EMSCRIPTEN__)
    // A few workers share the clips out; each is the same whoever makes it.
    stopMaking_ = false;
    // hardware_concurrency may return 0 when the count is unknown, which becomes 1 worker; 8 cores
    // give 3.
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 3u);
    for (unsigned k = 0; k < workers; ++k)
        makers_.emplace_back([this] {
            for (auto& [name, made] : pcm_) {
                if (stopMaking_.load(std::memory_order_relaxed)) return;
                if (made.state.load(std::memory_order_acquire) == Made::kWaiting) Make(made);
            }
        });
#endif
}

void AudioSystem::StopMakers() {
    // What a worker has in hand is finished; nothing more is started.
    stopMaking_ = true;
    for (auto& t : makers_) t.join();
    makers_.clear();
}

bool AudioSystem::HasClip(std::string_view name) {
    EnsureLoaded();
    return descs_.find(name) != descs_.end();
}

std::vector<std::string> AudioSystem::ClipNames() {
    EnsureLoaded();
    std::vector<std::string> names;
    for (const auto& [n, d] : descs_) names.push_back(n);
    return names;
}


// --- channels ---

double AudioSystem::Now() const { return engine_.time().unscaledTime; }

// A looping channel ignores its end time and lives until Stop clears the loop flag.
bool AudioSystem::Live(const ChannelState& c) const { return c.loop || Now() < c.end; }

AudioSystem::ChannelState* AudioSystem::Find(Channel channel) {
    for (auto& c : channels_)
        if (c.id == channel) return Live(c) ? &c : nullptr;
    return nullptr;
}

void AudioSystem::Reap() {
    std::erase_if(channels_, [this](const ChannelState& c) { return !Live(c); });
}

void AudioSystem::Record(AudioEvent::Kind kind, const ChannelState& c) {
    // With 100000 events held, the next one is dropped and a single warning written; ClearLog
    // allows both again.
    if (log_.size() >= kLogCapacity) {
        if (!logFull_) engine_.log().Write(LogLevel::Warning, "audio: the event log is full; later events are not kept");
        logFull_ = true;
        return;
    }
    log_.push_back({.frame = engine_.time().frameCount,
                    .time = Now(),
                    .kind = kind,
                    .clip = c.clipName,
                    .volume = c.volume,
                    .loop = c.loop,
                    .mute = c.mute,
                    .source = c.source,
                    .channel = c.id});
}

AudioSystem::Channel AudioSystem::Play(std::string_view clip, float volume, bool loop, std::string_view source,
                                       bool mute) {
    EnsureLoaded();
    auto desc = descs_.find(clip);
    if (desc == descs_.end()) {
        Clip(clip);  // says so, once per name
        return kNoChannel;
    }
    Reap();
    ChannelState c;
    c.id = nextId_++;
    c.clipName = std::string(clip);
    c.volume = std::clamp(volume, 0.0f, 1.0f);
    c.mute = mute;
    c.loop = loop;
    // Timing needs only the clip's length; its samples are made when a device plays it.
    c.end = Now() + static_cast<double>(ClipFrames(desc->second)) / kAudioRate;
    c.source = std::string(source);
    Record(AudioEvent::Kind::Play, c);
    StartOnDevice(c);
    channels_.push_back(std::move(c));
    return channels_.back().id;
}

void AudioSystem::StartOnDevice(ChannelState& c) {
    if (!device_) return;
    if (!c.clip) c.clip = Clip(c.clipName);
    if (!c.clip) return;
    c.device = device_->Play(*c.clip, c.loop, c.mute ? 0.0f : c.volume);
    // When the mixer reuses one of its channels, the newer sound replaces the older one as its
    // owner.
    if (c.device >= 0) deviceOwner_[c.device] = c.id;
}

bool AudioSystem::DeviceOwns(const ChannelState& c) const {
    // Say channel 5 played on mixer channel 2, ended, and channel 9 was then given mixer channel
    // 2. The map now says 9, so stopping or changing 5 leaves the newer sound alone. A true result
    // also means clip is set, which Stop and SetVolume rely on.
    if (!device_ || c.device < 0) return false;
    auto it = deviceOwner_.find(c.device);
    return it != deviceOwner_.end() && it->second == c.id;
}

void AudioSystem::Stop(Channel channel) {
    ChannelState* c = Find(channel);
    if (!c) return;
    Record(AudioEvent::Kind::Stop, *c);
    if (DeviceOwns(*c)) device_->Stop(c->device, *c->clip);
    // Clearing the loop and moving the end into the past makes Live false, so Reap removes the
    // channel. The pointer c must not be used after that.
    c->loop = false;
    c->end = -std::numeric_limits<double>::infinity();
    Reap();
}

void AudioSystem::SetVolume(Channel channel, float volume, bool mute) {
    ChannelState* c = Find(channel);
    if (!c) return;
    // Clamping before the comparison means asking for 1.5 on a channel already at 1 is no change
    // and is not logged.
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (volume == c->volume && mute == c->mute) return;
    c->volume = volume;
    c->mute = mute;
    Record(AudioEvent::Kind::Volume, *c);
    if (DeviceOwns(*c)) device_->SetVolume(c->device, *c->clip, mute ? 0.0f : volume);
}

bool AudioSystem::IsPlaying(Channel channel) const {
    for (const auto& c : channels_)
        if (c.id == channel) return Live(c);
    return false;
}

void AudioSystem::StopAll() {
    std::vector<Channel> ids;
    // The ids are copied first because Stop erases from channels_ while this runs.
    for (const auto& c : channels_) ids.push_back(c.id);
    for (Channel id : ids) Stop(id);
    channels_.clear();
}

size_t AudioSystem::playingCount() const {
    return static_cast<size_t>(std::count_if(channels_.begin(), channels_.end(), [this](const ChannelState& c) { return Live(c); }));
}

bool AudioSystem::WriteLog(const std::filesystem::path& path, std::string& why) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        why = "cannot write " + path.string();
        return false;
    }
    for (const auto& e : log_) {
        nlohmann::json j = {{"frame", e.frame}, {"time", e.time},     {"kind", ToString(e.kind)},
                            {"clip", e.clip},   {"volume", e.volume}, {"loop", e.loop},
                            {"mute", e.mute},   {"source", e.source}, {"channel", e.channel}};
        out << j.dump() << '\n';
    }
    // Buffered data may fail only when it is written out, so the stream is flushed before its
    // state is tested.
    out.flush();
    if (!out) {
        why = "writing " + path.string() + " failed";
        return false;
    }
    return true;
}

// --- device ---

bool AudioSystem::OpenDevice(std::string& why) {
    if (device_) return true;
    device_ = MixerDevice::Open(why);
    if (!device_) {
        engine_.log().Write(LogLevel::Warning, "audio: " + why + "; carrying on without sound");
        return false;
    }
    engine_.log().Write(LogLevel::Info, "audio: device open (" + device_->driver() + ")");
    // Music started before the device opened should be heard; short sounds are let go.
    Reap();
    for (auto& c : channels_)
        if (c.loop) StartOnDevice(c);
    if (devicePaused_) device_->SetPaused(true);
    return true;
}

void AudioSystem::PauseDevice(bool paused) {
    devicePaused_ = paused;
    if (device_) device_->SetPaused(paused);
}

void AudioSystem::CloseDevice() {
    device_.reset();
    deviceOwner_.clear();
    // Channels outlive the device and keep their timing; -1 marks them as having no mixer channel
    // until one is started again.
    for (auto& c : channels_) c.device = -1;
}

}  // namespace platform
