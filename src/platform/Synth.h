#pragma once
// Sound synthesis: clip descriptions from content/audio/clips.json and the PCM they make.
// The format is described in docs/audio-format.md. Output is 44100 Hz, 16-bit, stereo,
// interleaved; the same description always gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace platform {

class JsonFile;

inline constexpr int kAudioRate = 44100;
inline constexpr int kAudioChannels = 2;
inline constexpr int kClipFormat = 1;

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct Envelope {
    float attack = 0.005f;  // seconds to full level
    float decay = 0.0f;     // seconds from full level to sustain
    float sustain = 1.0f;   // level held until the release
    float release = 0.02f;  // seconds to silence
};

// How one layer or track sounds, whatever its notes.
struct Voice {
    Wave wave = Wave::Sine;
    float volume = 1;
    float pan = 0;      // -1 left .. 1 right
    float duty = 0.5f;  // square waves only
    Envelope envelope;
    float vibratoRate = 0;   // Hz
    float vibratoDepth = 0;  // semitones
    float lowpass = 0;       // cutoff in Hz; 0 leaves the sound as it is
};

// One sound of an effect clip.
struct SynthLayer {
    Voice voice;
    float freqStart = 440, freqEnd = 440;  // Hz; the sweep is exponential
    float delay = 0;                       // seconds from the clip's start
    float duration = 0.1f;                 // seconds, release included
    std::vector<float> arpeggio;           // semitone offsets, cycled
    float arpeggioStep = 0.05f;            // seconds per arpeggio note
};

struct SynthNote {
    int step = 0;    // first step
    int length = 1;  // steps held
    int midi = 60;
};

struct SynthTrack {
    Voice voice;
    int steps = 0;  // steps in one pass; shorter tracks repeat under longer ones
    std::vector<SynthNote> notes;
};

struct SynthPattern {
    float tempo = 120;     // beats per minute
    int stepsPerBeat = 2;  // note grid
    std::vector<SynthTrack> tracks;
    int Steps() const;
    double StepSeconds() const { return 60.0 / tempo / stepsPerBeat; }
};

struct ClipDesc {
    std::string name;
    float volume = 1;
    std::vector<SynthLayer> layers;
    std::optional<SynthPattern> music;  // set for music loops, which have no layers
    double Duration() const;
};

struct PcmClip {
    std::string name;
    std::vector<int16_t> samples;  // interleaved left, right
    size_t clippedSamples = 0;     // samples that hit full scale; content should keep this at 0
    size_t frames() const { return samples.size() / kAudioChannels; }
    double duration() const { return static_cast<double>(frames()) / kAudioRate; }
};

// Reads the clip file; throws ContentError as "file:line: clip: field: message", the line
// being where the value at fault starts.
std::map<std::string, ClipDesc> ParseClipFile(const JsonFile& file);
// One clip, a value of file.
ClipDesc ParseClip(const nlohmann::json& j, const JsonFile& file, const std::string& name);

PcmClip Synthesise(const ClipDesc& desc);
// The length in frames of what Synthesise makes of the clip, without making it.
size_t ClipFrames(const ClipDesc& desc);

// "C4", "F#3", "Bb2" to a MIDI note number; nullopt when it is not a note name.
std::optional<int> ParseNoteName(const std::string& text);
double MidiToHz(double midi);

}  // namespace platform
