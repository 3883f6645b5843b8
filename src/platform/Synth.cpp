/*
 * Turns clip descriptions in JSON into 16-bit stereo samples, in two stages that meet at ClipDesc.
 * ParseClipFile hands each named clip to ParseClip, which works down through layers or tracks to
 * the voice they share; a fault at any depth goes to Fail, which throws. Synthesise then sizes a
 * float mix with ClipFrames, has Render add each note or layer into it, and scales and clamps the
 * sum at the end. Rendering divides by parsed values without checking them again, so it leans on
 * the ranges set while parsing. Noise seeds restart at 1 for each clip, so one description gives
 * the same samples each time.
 */
#include "platform/Synth.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/Content.h"
#include "platform/JsonFile.h"
#include "platform/Math.h"

namespace platform {

using nlohmann::json;

namespace {

constexpr double kTwoPi = 2.0 * kPi64;
// Bounds a layer's delay and duration separately, then the clip as a whole: a 40 s layer delayed
// by 30 s passes both field checks and is refused in ParseClip at 70 s.
constexpr double kMaxClipSeconds = 60.0;

// --- reading ---

// Where in the clip file a message is about: the file, for the line of the value at fault,
// and the path of the clip and field leading to it.
struct Where {
    // A reference, so a Where must not outlive the JsonFile it was made from.
    const JsonFile& doc;
    std::string path;
};

// Joins without a separator, for array indexes: "freq" + "[0]" reads "freq[0]". At puts ": "
// between the parts instead.
Where operator+(const Where& w, const std::string& more) { return {w.doc, w.path + more}; }

// Callers rely on this not returning: many use an iterator straight after the check that it is not
// end().
[[noreturn]] void Fail(const Where& where, const json& at, const std::string& msg) {
    throw ContentError(where.doc.At(at) + (where.path.empty() ? "" : ": " + where.path) + ": " + msg);
}

Where At(const Where& where, const std::string& key) { return {where.doc, where.path.empty() ? key : where.path + ": " + key}; }

// A stream prints six significant digits without trailing zeros, so a limit reads 0.05 and not
// 0.050000 as std::to_string would give.
std::string Fmt(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Num and Int give the fallback for an absent key, so a misspelt optional field would pass
// unnoticed without this. Call Object first: it.key() throws on anything but an object. "comment"
// is accepted at every level but not listed in the message.
void CheckKeys(const json& j, const Where& where, std::initializer_list<const char*> known) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool ok = it.key() == "comment";
        for (const char* k : known) ok = ok || it.key() == k;
        if (ok) continue;
        std::string list;
        for (const char* k : known) list += std::string(list.empty() ? "" : ", ") + k;
        Fail(where, it.value(), "unknown field \"" + it.key() + "\" (expected " + list + ")");
    }
}

const json& Object(const json& j, const Where& where) {
    if (!j.is_object()) Fail(where, j, "expected an object, got " + detail::JsonTypeName(j));
    return j;
}

double NumberIn(const json& v, const Where& where, double lo, double hi) {
    if (!v.is_number()) Fail(where, v, "expected a number, got " + detail::JsonTypeName(v));
    double x = v.get<double>();
    // Both ends are allowed. Asking for "not inside" rather than "outside" also refuses a NaN,
    // which fails every comparison.
    if (!(x >= lo && x <= hi)) Fail(where, v, Fmt(x) + " is out of range (" + Fmt(lo) + " to " + Fmt(hi) + ")");
    return x;
}

// An optional number field; the fallback when absent.
float Num(const json& obj, const char* key, const Where& where, float fallback, double lo, double hi) {
    auto it = obj.find(key);
    // The fallback skips the range check, so an absent field can mean something that a file cannot
    // write.
    if (it == obj.end()) return fallback;
    return static_cast<float>(NumberIn(*it, At(where, key), lo, hi));
}

float RequiredNum(const json& obj, const char* key, const Where& where, double lo, double hi) {
    if (!obj.contains(key)) Fail(where, obj, std::string("missing \"") + key + "\"");
    return Num(obj, key, where, 0, lo, hi);
}

int Int(const json& obj, const char* key, const Where& where, int fallback, int lo, int hi) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    Where w = At(where, key);
    if (!it->is_number_integer()) Fail(w, *it, "expected an integer, got " + detail::JsonTypeName(*it));
    // Compared before narrowing, so a huge count cannot wrap into the range.
    const int64_t most = std::numeric_limits<int64_t>::max();
    // Such a number is held unsigned; 18446744073709551615 cast to int64_t would be -1, which the
    // -48 to 48 of "transpose" would accept. Capped at the maximum, it fails the check below.
    int64_t x = it->is_number_unsigned() && it->get<uint64_t>() > uint64_t(most) ? most : it->get<int64_t>();
    if (x < lo || x > hi) Fail(w, *it, detail::Excerpt(*it) + " is out of range (" + std::to_string(lo) + " to " + std::to_string(hi) + ")");
    return static_cast<int>(x);
}

Wave ParseWave(const json& obj, const Where& where) {
    auto it = obj.find("wave");
    if (it == obj.end()) Fail(where, obj, "missing \"wave\"");
    Where w = At(where, "wave");
    if (!it->is_string()) Fail(w, *it, "expected a string, got " + detail::JsonTypeName(*it));
    // Names match exactly, so "Sine" is refused. A new wave needs an entry here, its name in the
    // message below and a case in Render.
    static const std::pair<const char*, Wave> names[] = {
        {"sine", Wave::Sine}, {"square", Wave::Square}, {"triangle", Wave::Triangle}, {"saw", Wave::Saw}, {"noise", Wave::Noise}};
    for (const auto& [n, v] : names)
        if (*it == n) return v;
    Fail(w, *it, "unknown wave \"" + it->get<std::string>() + "\" (expected sine, square, triangle, saw, noise)");
}

// Fields shared by effect layers and music tracks.
Voice ParseVoice(const json& obj, const Where& where) {
    // Unknown fields are not looked for here, since layers and tracks allow different ones; each
    // caller runs CheckKeys on the object first.
    Voice v;
    v.wave = ParseWave(obj, where);
    v.volume = Num(obj, "volume", where, 1, 0, 1);
    v.pan = Num(obj, "pan", where, 0, -1, 1);
    v.duty = Num(obj, "duty", where, 0.5f, 0.05, 0.95);
    // Absent gives 0, which is below the lowest value a file may set; Render takes it as no
    // filter.
    v.lowpass = Num(obj, "lowpass", where, 0, 20, 22050);
    if (auto it = obj.find("envelope"); it != obj.end()) {
        Where w = At(where, "envelope");
        Object(*it, w);
        CheckKeys(*it, w, {"attack", "decay", "sustain", "release"});
        // A field left out keeps the default that Envelope itself sets, so an envelope may name
        // just the parts it changes.
        v.envelope.attack = Num(*it, "attack", w, v.envelope.attack, 0, 10);
        v.envelope.decay = Num(*it, "decay", w, v.envelope.decay, 0, 10);
        v.envelope.sustain = Num(*it, "sustain", w, v.envelope.sustain, 0, 1);
        v.envelope.release = Num(*it, "release", w, v.envelope.release, 0, 10);
    }
    if (auto it = obj.find("vibrato"); it != obj.end()) {
        Where w = At(where, "vibrato");
        Object(*it, w);
        CheckKeys(*it, w, {"rate", "depth"});
        // Once "vibrato" is present both fields must be. The rate is in cycles per second and the
        // depth in semitones either side of the note.
        v.vibratoRate = RequiredNum(*it, "rate", w, 0, 50);
        v.vibratoDepth = RequiredNum(*it, "depth", w, 0, 12);
    }
    return v;
}

SynthLayer ParseLayer(const json& j, const Where& where) {
    Object(j, where);
    CheckKeys(j, where, {"wave", "freq", "duration", "delay", "volume", "pan", "duty", "envelope", "vibrato", "lowpass",
                         "arpeggio"});
    SynthLayer l;
    l.voice = ParseVoice(j, where);
    auto f = j.find("freq");
    if (f == j.end()) Fail(where, j, "missing \"freq\"");
    Where fw = At(where, "freq");
    if (f->is_array()) {
        if (f->size() != 2) Fail(fw, *f, "expected [start, end] in Hz");
        // Render divides by the start frequency and takes a power of the ratio, so neither end may
        // be zero or negative.
        l.freqStart = static_cast<float>(NumberIn((*f)[0], fw + "[0]", 20, 22050));
        l.freqEnd = static_cast<float>(NumberIn((*f)[1], fw + "[1]", 20, 22050));
    } else {
        if (!f->is_number()) Fail(fw, *f, "expected a number or [start, end] in Hz, got " + detail::JsonTypeName(*f));
        l.freqStart = l.freqEnd = static_cast<float>(NumberIn(*f, fw, 20, 22050));
    }
    l.duration = RequiredNum(j, "duration", where, 0.001, kMaxClipSeconds);
    l.delay = Num(j, "delay", where, 0, 0, kMaxClipSeconds);
    // A layer's release lies inside its duration, so attack and release must both fit; the small
    // margin absorbs float rounding. Default values count too: a layer without an "envelope" can
    // fail here, and the message then points at the layer. Decay is left out, as a release may
    // begin in the middle of it.
    if (l.voice.envelope.attack + l.voice.envelope.release > l.duration + 1e-6f)
        Fail(At(where, "envelope"), j.contains("envelope") ? j["envelope"] : j,
             "attack plus release (" + Fmt(l.voice.envelope.attack + l.voice.envelope.release) +
                 " s) is longer than the layer's duration (" + Fmt(l.duration) + " s)");
    if (auto it = j.find("arpeggio"); it != j.end()) {
        Where w = At(where, "arpeggio");
        Object(*it, w);
        CheckKeys(*it, w, {"notes", "step"});
        auto n = it->find("notes");
        if (n == it->end()) Fail(w, *it, "missing \"notes\"");
        if (!n->is_array() || n->empty()) Fail(At(w, "notes"), *n, "expected a non-empty array of semitone offsets");
        for (size_t i = 0; i < n->size(); ++i)
            l.arpeggio.push_back(static_cast<float>(NumberIn((*n)[i], At(w, "notes") + "[" + std::to_string(i) + "]", -48, 48)));
        // Render divides the time by this step, so it must stay above zero.
        l.arpeggioStep = RequiredNum(*it, "step", w, 0.005, 10);
    }
    return l;
}

SynthTrack ParseTrack(const json& j, const Where& where) {
    Object(j, where);
    CheckKeys(j, where, {"wave", "volume", "pan", "duty", "envelope", "vibrato", "lowpass", "notes", "transpose"});
    SynthTrack t;
    t.voice = ParseVoice(j, where);
    int transpose = Int(j, "transpose", where, 0, -48, 48);
    auto n = j.find("notes");
    if (n == j.end()) Fail(where, j, "missing \"notes\"");
    Where nw = At(where, "notes");
    if (!n->is_string()) Fail(nw, *n, "expected a string of steps, got " + detail::JsonTypeName(*n));
    std::istringstream in(n->get<std::string>());
    std::string tok;
    int step = 0;
    // Each token but "|" takes one step. "C4 - | . E4" gives note 60 at step 0 with length 2, a
    // rest at step 2, note 64 at step 3, and four steps in all.
    while (in >> tok) {
        if (tok == "|") continue;  // bar lines, for the reader
        Where sw = nw + ": step " + std::to_string(step);
        if (tok == ".") {
        } else if (tok == "-") {
            // A note's end equals the current step only if the step before was that note or its
            // hold. In "C4 . -" the note ends at 1 while the step is 2, so the hold is refused.
            if (t.notes.empty() || t.notes.back().step + t.notes.back().length != step)
                Fail(sw, *n, "\"-\" holds a note, but the step before it is not a note");
            ++t.notes.back().length;
        } else {
            auto midi = ParseNoteName(tok);
            if (!midi) Fail(sw, *n, "\"" + tok + "\" is not a note (use C4, F#3, Bb2; - holds, . rests)");
            // The range is checked only after transposing: "C-2" is -12 by itself, but with a
            // transpose of 12 it becomes 0 and is accepted.
            int m = *midi + transpose;
            if (m < 0 || m > 127) Fail(sw, *n, "\"" + tok + "\" transposed by " + std::to_string(transpose) + " is out of range");
            t.notes.push_back({step, 1, m});
        }
        ++step;
    }
    // Reached with a blank string or one of bar lines alone. ParsePattern and Synthesise divide by
    // the track's step count, so it must not be 0.
    if (step == 0) Fail(nw, *n, "no steps");
    t.steps = step;
    return t;
}

SynthPattern ParsePattern(const json& j, const Where& where) {
    Object(j, where);
    CheckKeys(j, where, {"tempo", "stepsPerBeat", "tracks"});
    SynthPattern p;
    p.tempo = RequiredNum(j, "tempo", where, 20, 400);
    p.stepsPerBeat = Int(j, "stepsPerBeat", where, 2, 1, 16);
    auto tr = j.find("tracks");
    if (tr == j.end()) Fail(where, j, "missing \"tracks\"");
    if (!tr->is_array() || tr->empty()) Fail(At(where, "tracks"), *tr, "expected a non-empty array of tracks");
    for (size_t i = 0; i < tr->size(); ++i)
        p.tracks.push_back(ParseTrack((*tr)[i], At(where, "tracks[" + std::to_string(i) + "]")));
    // The longest track sets the loop, so this has to wait until all tracks are parsed. Shorter
    // ones must repeat a whole number of times: beside 16 steps, 8 fits twice, while 12 leaves 4
    // over and is refused.
    int steps = p.Steps();
    for (size_t i = 0; i < p.tracks.size(); ++i)
        if (steps % p.tracks[i].steps != 0)
            Fail(At(where, "tracks[" + std::to_string(i) + "]: notes"), (*tr)[i]["notes"],
                 std::to_string(p.tracks[i].steps) + " steps do not divide the longest track's " + std::to_string(steps));
    if (steps * p.StepSeconds() > kMaxClipSeconds)
        Fail(where, j, "the loop is " + Fmt(steps * p.StepSeconds()) + " s long (at most " + Fmt(kMaxClipSeconds) + ")");
    return p;
}

// --- synthesis ---

uint32_t NextRandom(uint32_t& s) {
    // A xorshift generator: a non-zero state never becomes 0, but a state of 0 would stay 0 for
    // good.
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

// Smooths the step of a square or saw so high notes do not alias into a buzz.
double PolyBlep(double t, double dt) {
    // t is the phase since the jump and dt the phase covered by one sample; only the samples
    // within dt of the jump are changed. At t = 0 this gives -1, so a saw, which subtracts it,
    // starts at -1 + 1 = 0, halfway up its jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    // The sample just before the jump, with t now negative and counted in samples. The correction
    // rises towards 1 as the phase nears 1.
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// A zero attack or decay is not divided by, because x < 0 is false for the times passed in, which
// start at 0.
double EnvelopeAt(const Envelope& e, double t, double gate) {
    auto held = [&e](double x) {
        if (x < e.attack) return x / e.attack;
        x -= e.attack;
        if (x < e.decay) return 1.0 - (1.0 - e.sustain) * x / e.decay;
        return static_cast<double>(e.sustain);
    };
    if (t < gate) return held(t);
    if (e.release <= 0) return 0.0;
    // The release falls from the level reached at the gate, not from the sustain level. With an
    // attack of 0.1 s and a gate of 0.05 s it starts at 0.5, so a short note ends without a jump.
    return held(gate) * std::max(0.0, 1.0 - (t - gate) / e.release);
}

// sin(2 pi phase) for phase in [0, 1), to about 0.1%: a refined parabola, several times
// cheaper than std::sin and plenty for game sounds.
double FastSine(double phase) {
    double u = 2.0 * phase - 1.0;  // sin(2 pi phase) = -sin(pi u)
    double p = 4.0 * u * (1.0 - std::abs(u));
    // Bends the parabola towards a true sine. At phase 0.125, p goes from -0.75 to about -0.708,
    // and the result 0.708 compares with 0.7071; at 0.25 the result is exactly 1.
    p = 0.225 * (p * std::abs(p) - p) + p;
    return -p;
}

// Pitch changes from vibrato and arpeggio are worked out once per block of samples.
constexpr size_t kControlBlock = 32;

// What Render needs for one sound. The voice and arpeggio are borrowed from the ClipDesc, which
// must outlive the call. Equal start and end frequencies give a steady pitch.
struct Note {
    const Voice* voice;
    double freqStart, freqEnd;
    double gate;    // seconds until the release begins
    double length;  // seconds in all
    const std::vector<float>* arpeggio = nullptr;
    double arpeggioStep = 1;
    uint32_t seed = 1;
};

// Adds one note into a stereo float buffer from startFrame; with wrap the tail continues
// at the buffer's start, so loops join without a gap.
void Render(const Note& n, std::vector<float>& mix, size_t startFrame, bool wrap) {
    const Voice& v = *n.voice;
    const size_t bufferFrames = mix.size() / 2;
    size_t frames = static_cast<size_t>(std::llround(n.length * kAudioRate));
    // Cuts the note at the end of the buffer. The comparison comes first because the subtraction
    // is unsigned and would wrap to a huge count for a start past the end.
    if (!wrap) frames = std::min(frames, bufferFrames > startFrame ? bufferFrames - startFrame : 0);
    // Panning only turns down the far side: at 0.5 the left plays at half and the right in full,
    // and at 0 both play in full.
    const double lgain = v.volume * (v.pan > 0 ? 1.0 - v.pan : 1.0);
    const double rgain = v.volume * (v.pan < 0 ? 1.0 + v.pan : 1.0);
    // The factor applied to the frequency at each sample, so a sweep moves evenly in pitch, not in
    // Hz: from 880 to 440 it passes 622 halfway, not 660.
    const double sweep = std::pow(n.freqEnd / n.freqStart, 1.0 / std::max<double>(1.0, n.length * kAudioRate));
    // The share of the gap to the input that the one-pole filter closes per sample. Without a
    // lowpass it is 1, and the signal passes unchanged.
    const double lowA = v.lowpass > 0 ? 1.0 - std::exp(-kTwoPi * v.lowpass / kAudioRate) : 1.0;
    std::vector<double> arp;
    if (n.arpeggio)
        for (float s : *n.arpeggio) arp.push_back(std::exp2(s / 12.0));
    double freq = n.freqStart, phase = 0, low = 0;
    // The multiplication spreads the consecutive seeds 1, 2, 3 across the 32-bit range, so
    // neighbouring notes do not start with similar noise.
    uint32_t rng = n.seed * 2654435761u + 1;
    auto noise = [&rng] { return (NextRandom(rng) / 4294967295.0) * 2.0 - 1.0; };
    // Noise keeps one random value for a whole cycle and draws the next when the phase wraps, so
    // the frequency sets how coarse it sounds.
    double held = noise();
    // The envelope is straight between its corners, so it is stepped, not evaluated, per
    // sample; blocks never span a corner.
    const Envelope& e = v.envelope;
    // The ends of attack and decay, then the start and end of the release. They need not be in
    // order, as a short gate can come before the decay ends. Each is rounded up to the first frame
    // not before it.
    const double cornersSec[] = {e.attack, static_cast<double>(e.attack) + e.decay, n.gate, n.gate + e.release};
    std::array<size_t, 4> corners{};
    for (size_t k = 0; k < corners.size(); ++k)
        corners[k] = static_cast<size_t>(std::ceil(std::max(0.0, cornersSec[k]) * kAudioRate));
    constexpr double kInvRate = 1.0 / kAudioRate;
    for (size_t block = 0, end = 0; block < frames; block = end) {
        end = std::min(frames, block + kControlBlock);
        // Ends the block at the nearest corner ahead: with one at frame 40, the blocks are 0 to
        // 32, 32 to 40 and 40 to 72. The corner must lie strictly after the block's start, or an
        // empty block would repeat for ever.
        for (size_t corner : corners)
            if (corner > block && corner < end) end = corner;
        const double tb = static_cast<double>(block) * kInvRate;
        double mod = 1.0;
        // Counts whole steps since the note began and goes round the list: with three offsets and
        // a step of 0.1 s, 0.35 s is step 3, which is the first offset again.
        if (!arp.empty()) mod *= arp[static_cast<size_t>(tb / n.arpeggioStep) % arp.size()];
        if (v.vibratoDepth > 0) mod *= std::exp2(v.vibratoDepth * std::sin(kTwoPi * v.vibratoRate * tb) / 12.0);
        double level = EnvelopeAt(e, tb, n.gate);
        // From the block's first sample to its last, both on the same straight piece.
        const double slope = end - block < 2 ? 0.0
                                             : (EnvelopeAt(e, static_cast<double>(end - 1) * kInvRate, n.gate) - level) /
                                                   static_cast<double>(end - 1 - block);
        for (size_t i = block; i < end; ++i, level += slope) {
            // The modulation goes into a copy; multiplied into freq itself, it would pile up from
            // sample to sample.
            const double f = freq * mod;
            // With dt at most 1, the single subtraction below is enough to bring the phase back
            // under 1.
            const double dt = std::min(f * kInvRate, 1.0);
            double s = 0;
            switch (v.wave) {
                case Wave::Sine: s = FastSine(phase); break;
                case Wave::Triangle: s = 4.0 * std::abs(phase - 0.5) - 1.0; break;
                case Wave::Saw: s = 2.0 * phase - 1.0 - PolyBlep(phase, dt); break;
                case Wave::Square: {
                    s = phase < v.duty ? 1.0 : -1.0;
                    // A square jumps twice a cycle: up at phase 0, smoothed by adding, and down at
                    // the duty point, smoothed by subtracting. shifted is the phase since the
                    // fall: with duty 0.25, phase 0.3 gives 1.05, taken as 0.05.
                    s += PolyBlep(phase, dt);
                    double shifted = phase + 1.0 - v.duty;
                    s -= PolyBlep(shifted >= 1.0 ? shifted - 1.0 : shifted, dt);
                    break;
                }
                case Wave::Noise: s = held; break;
            }
            phase += dt;
            if (phase >= 1.0) {
                phase -= 1.0;
                if (v.wave == Wave::Noise) held = noise();
            }
            low += lowA * (s - low);
            // The envelope comes after the filter, so a level of 0 is silence at once, with no
            // filter tail.
            const double out = low * level;
            size_t at = startFrame + i;
            // Only a wrapped note gets here. The remainder, unlike one subtraction, also handles a
            // tail longer than the whole loop.
            if (at >= bufferFrames) at %= bufferFrames;
            mix[2 * at] += static_cast<float>(out * lgain);
            mix[2 * at + 1] += static_cast<float>(out * rgain);
            freq *= sweep;
        }
    }
}

}  // namespace

int SynthPattern::Steps() const {
    int steps = 0;
    for (const auto& t : tracks) steps = std::max(steps, t.steps);
    return steps;
}

double ClipDesc::Duration() const {
    // Release tails add nothing to a loop's length, as they wrap round to its start.
    if (music) return music->Steps() * music->StepSeconds();
    double d = 0;
    for (const auto& l : layers) d = std::max(d, static_cast<double>(l.delay) + l.duration);
    return d;
}

// Takes a letter in either case, an optional "#" or lower-case "b", an optional minus and exactly
// one digit, so "C10" is refused and "bb3" is B flat.
std::optional<int> ParseNoteName(const std::string& text) {
    static constexpr int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (text.size() < 2) return std::nullopt;
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int semitone = base[letter - 'A'];
    size_t i = 1;
    if (text[i] == '#') {
        ++semitone;
        ++i;
    } else if (text[i] == 'b') {
        --semitone;
        ++i;
    }
    if (i >= text.size()) return std::nullopt;
    bool negative = text[i] == '-';
    if (negative) ++i;
    if (i + 1 != text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    int octave = (text[i] - '0') * (negative ? -1 : 1);
    // C4 is 5 * 12 + 0 = 60. A flat may cross the octave: Cb4 is 59, the same as B3. The result
    // can leave 0 to 127, as B9 does with 131; ParseTrack checks that.
    return (octave + 1) * 12 + semitone;
}

double MidiToHz(double midi) { return 440.0 * std::exp2((midi - 69.0) / 12.0); }

ClipDesc ParseClip(const json& j, const JsonFile& file, const std::string& name) {
    const Where where{file, name};
    Object(j, where);
    CheckKeys(j, where, {"volume", "layers", "music"});
    ClipDesc d;
    d.name = name;
    d.volume = Num(j, "volume", where, 1, 0, 1);
    bool hasLayers = j.contains("layers"), hasMusic = j.contains("music");
    // Equal flags mean both or neither, and one test refuses the two cases. It also makes the
    // lookups below valid, since operator[] on a const object needs the key to exist.
    if (hasLayers == hasMusic) Fail(where, j, "a clip has either \"layers\" (an effect) or \"music\" (a loop)");
    if (hasLayers) {
        const json& ls = j["layers"];
        if (!ls.is_array() || ls.empty()) Fail(At(where, "layers"), ls, "expected a non-empty array of layers");
        for (size_t i = 0; i < ls.size(); ++i) d.layers.push_back(ParseLayer(ls[i], At(where, "layers[" + std::to_string(i) + "]")));
        if (d.Duration() > kMaxClipSeconds)
            Fail(At(where, "layers"), ls, "the clip is " + Fmt(d.Duration()) + " s long (at most " + Fmt(kMaxClipSeconds) + ")");
    } else {
        d.music = ParsePattern(j["music"], At(where, "music"));
    }
    return d;
}

std::map<std::string, ClipDesc> ParseClipFile(const JsonFile& file) {
    const json& doc = file.json();
    const Where top{file, ""};
    if (!doc.is_object()) Fail(top, doc, "expected an object at the top");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "format" && it.key() != "clips" && it.key() != "comment")
            Fail(top, it.value(), "unknown key \"" + it.key() + "\" (expected format, clips)");
    auto f = doc.find("format");
    if (f == doc.end()) Fail(top, doc, "missing \"format\" (the current format is " + std::to_string(kClipFormat) + ")");
    if (!f->is_number_integer() || f->get<int>() != kClipFormat)
        Fail(top, *f, "format " + f->dump() + " is not supported (expected " + std::to_string(kClipFormat) + ")");
    auto c = doc.find("clips");
    if (c == doc.end() || !c->is_object()) Fail(top, c == doc.end() ? doc : *c, "\"clips\" must be an object of named clips");
    std::map<std::string, ClipDesc> out;
    // The first bad clip throws out of the loop, so a file gives all of its clips or none.
    for (auto it = c->begin(); it != c->end(); ++it) out.emplace(it.key(), ParseClip(it.value(), file, it.key()));
    return out;
}

namespace {
size_t MusicFrame(const SynthPattern& p, int step) {
    // Rounded from the start of the loop, not by adding up rounded steps, so the error does not
    // grow: at 100.4 frames a step, step 10 is at 1004 and not 1000.
    return static_cast<size_t>(std::llround(step * p.StepSeconds() * kAudioRate));
}
}  // namespace

size_t ClipFrames(const ClipDesc& desc) {
    if (desc.music) return MusicFrame(*desc.music, desc.music->Steps());
    size_t frames = 0;
    // Delay and duration are rounded separately because Synthesise and Render round them so. Parts
    // of 10.5 and 20.5 frames need 11 + 21 = 32, while rounding their sum would give 31 and cut
    // off a frame.
    for (const auto& l : desc.layers)
        frames = std::max<size_t>(frames, std::llround(l.delay * kAudioRate) + std::llround(l.duration * kAudioRate));
    return frames;
}

PcmClip Synthesise(const ClipDesc& desc) {
    PcmClip pcm;
    pcm.name = desc.name;
    std::vector<float> mix(ClipFrames(desc) * 2, 0.0f);
    if (desc.music) {
        const SynthPattern& p = *desc.music;
        const int steps = p.Steps();
        const double stepSec = p.StepSeconds();
        const auto frameOf = [&](int step) { return MusicFrame(p, step); };
        uint32_t seed = 1;
        for (const auto& t : p.tracks)
            for (int rep = 0; rep < steps / t.steps; ++rep)
                for (const auto& note : t.notes) {
                    double hz = MidiToHz(note.midi);
                    double gate = note.length * stepSec;
                    // The release is added after the gate, so a note keeps its full written length
                    // and its tail overlaps what follows.
                    Note n{&t.voice, hz, hz, gate, gate + t.voice.envelope.release};
                    n.seed = seed++;
                    // A 4-step track in a 16-step loop plays four times; on repeat 2, its note at
                    // step 3 starts at step 11 of the loop.
                    Render(n, mix, frameOf(rep * t.steps + note.step), true);
                }
    } else {
        uint32_t seed = 1;
        for (const auto& l : desc.layers) {
            // Here the release is taken out of the duration: 0.5 s with a release of 0.2 s holds
            // for 0.3 s. The floor of 0 covers the small margin that ParseLayer allows.
            Note n{&l.voice, l.freqStart, l.freqEnd, std::max(0.0, static_cast<double>(l.duration) - l.voice.envelope.release),
                   l.duration};
            if (!l.arpeggio.empty()) {
                n.arpeggio = &l.arpeggio;
                n.arpeggioStep = l.arpeggioStep;
            }
            n.seed = seed++;
            Render(n, mix, static_cast<size_t>(std::llround(l.delay * kAudioRate)), false);
        }
    }
    pcm.samples.resize(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) {
        float x = mix[i] * desc.volume;
        // Counts left and right values separately, after the clip's volume is applied, so lowering
        // that volume can bring the count down.
        if (std::abs(x) > 1.0f) ++pcm.clippedSamples;
        // Clamped before the cast, since a larger value would not fit in 16 bits. The scale is the
        // same both ways, so -32768 does not occur.
        pcm.samples[i] = static_cast<int16_t>(std::lrint(std::clamp(x, -1.0f, 1.0f) * 32767.0f));
    }
    return pcm;
}

}  // namespace platform
