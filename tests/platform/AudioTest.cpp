/*
 * Tests the synthesiser, the clip file reader, the audio system and the AudioSource component.
 * JSON text goes through ParseClip or ParseClipFile into a ClipDesc, Synthesise turns that into
 * interleaved stereo PCM, and the helpers below measure the samples for level, pitch and silence.
 * The later tests run whole engines over temporary folders and read the audio system's event log
 * of plays, volume changes and stops instead of listening to output. A sound's end is reached
 * there by stepping frames, so it falls on a known step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Audio.h"
#include "platform/AudioSource.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/JsonFile.h"
#include "support/Harness.h"
#include "support/TempDir.h"

using namespace platform;
using nlohmann::json;

namespace {
using support::kDt;

ClipDesc Clip(const char* text) {
    JsonFile file("test.json", text);
    return ParseClip(file.json(), file, "c");
}

// One channel of interleaved PCM as floats in [-1, 1].
std::vector<double> Channel(const PcmClip& p, int ch, size_t from = 0, size_t to = SIZE_MAX) {
    std::vector<double> out;
    // SIZE_MAX, the default, is cut down to the clip's frame count, so it means up to the end. If
    // from is not below to, the result is empty, which Rms and Peak take as silence.
    to = std::min(to, p.frames());
    // Left and right alternate, so frame i holds samples 2i and 2i + 1: channel 1 of frame 3 is
    // sample 7.
    for (size_t i = from; i < to; ++i) out.push_back(p.samples[2 * i + ch] / 32767.0);
    return out;
}

// Squaring keeps the positive and negative halves from cancelling. A full-scale sine gives about
// 0.707 and a full-scale square 1.0.
double Rms(const std::vector<double>& x) {
    double s = 0;
    for (double v : x) s += v * v;
    return x.empty() ? 0 : std::sqrt(s / x.size());
}

double Peak(const std::vector<double>& x) {
    double m = 0;
    for (double v : x) m = std::max(m, std::abs(v));
    return m;
}

// Counts the steps from below zero to zero or above, one per cycle of a plain wave. A wave that
// begins at zero has no negative sample before it, so its start is not counted; the tests allow
// for that with their tolerances.
int RisingCrossings(const std::vector<double>& x) {
    int n = 0;
    for (size_t i = 1; i < x.size(); ++i) n += x[i - 1] < 0 && x[i] >= 0;
    return n;
}

// Rounds instead of cutting off, so a product that lands a hair under a whole number does not lose
// a frame.
size_t Frame(double seconds) { return static_cast<size_t>(std::llround(seconds * kAudioRate)); }
}  // namespace

// --- synthesis ---

TEST(SynthTest, NoteNames) {
    // Octaves change at C and C4 is 60, so F#3 is 48 + 6 = 54 and Bb2 is 36 + 10 = 46. B9 gives
    // 131, past MIDI's top of 127, and is still accepted. A letter outside A to G, a missing
    // octave, a two-digit octave and an octave before the letter yield no value.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"C4", 60}, {"A4", 69}, {"F#3", 54}, {"Bb2", 46}, {"C-1", 0}, {"B9", 131},
        {"H4", std::nullopt}, {"C", std::nullopt}, {"C#", std::nullopt}, {"C44", std::nullopt}, {"4C", std::nullopt}};
    for (const auto& [text, midi] : cases) EXPECT_EQ(ParseNoteName(text), midi) << text;
    EXPECT_NEAR(MidiToHz(69), 440.0, 1e-9);
    EXPECT_NEAR(MidiToHz(57), 220.0, 1e-9);
}

TEST(SynthTest, SineLayerHasItsPitchLevelAndPan) {
    PcmClip p = Synthesise(Clip(R"({"layers": [{"wave": "sine", "freq": 441, "duration": 0.5, "volume": 0.5,
                                    "pan": -1, "envelope": {"attack": 0, "release": 0}}]})"));
    ASSERT_EQ(p.frames(), Frame(0.5));
    auto left = Channel(p, 0);
    // 441 Hz for 0.5 s is 220.5 cycles, so 219 to 221 crossings pass.
    EXPECT_NEAR(RisingCrossings(left), 220, 1);
    EXPECT_NEAR(Peak(left), 0.5, 0.005);
    // With no attack or release the level is constant, so the RMS is 0.5 / 1.414, about 0.354. A
    // square of the same peak would give 0.5.
    EXPECT_NEAR(Rms(left), 0.5 / std::sqrt(2.0), 0.005);
    EXPECT_EQ(Peak(Channel(p, 1)), 0.0) << "panned hard left leaves the right side silent";
}

TEST(SynthTest, SweepIsExponentialAndDelayAndReleaseShapeTheLayer) {
    PcmClip sweep = Synthesise(Clip(R"({"layers": [{"wave": "sine", "freq": [200, 800], "duration": 1,
                                        "envelope": {"attack": 0, "release": 0}}]})"));
    // Exponential: 200 * 4^t Hz, so about 21.5 cycles in the first tenth, 40 around the
    // middle (a straight line would give 50) and 75 in the last.
    EXPECT_NEAR(RisingCrossings(Channel(sweep, 0, 0, Frame(0.1))), 21.5, 1.5);
    // The cycles between times a and b are 200 * (4^b - 4^a) / ln 4. From 0.45 to 0.55 that is
    // about 40, the same as 400 Hz held for a tenth of a second.
    EXPECT_NEAR(RisingCrossings(Channel(sweep, 0, Frame(0.45), Frame(0.55))), 40, 2);
    EXPECT_NEAR(RisingCrossings(Channel(sweep, 0, Frame(0.9), Frame(1.0))), 74.7, 2);

    PcmClip late = Synthesise(Clip(R"({"layers": [{"wave": "square", "freq": 300, "duration": 0.2, "delay": 0.1,
                                       "envelope": {"attack": 0.01, "release": 0.1}}]})"));
    // The delay adds to the length, 0.1 + 0.2 = 0.3 s, while attack and release lie inside the 0.2
    // s duration.
    ASSERT_EQ(late.frames(), Frame(0.3));
    EXPECT_EQ(Peak(Channel(late, 0, 0, Frame(0.1))), 0.0) << "nothing before the delay";
    // The attack is over at 0.11 s and the release begins at 0.3 - 0.1 = 0.2 s, so this window
    // sees the wave at its full level. The next one covers the second half of the release.
    double held = Rms(Channel(late, 0, Frame(0.12), Frame(0.2)));
    double fading = Rms(Channel(late, 0, Frame(0.25), Frame(0.3)));
    EXPECT_GT(held, 0.5);
    EXPECT_LT(fading, held * 0.5) << "the release fades the end";
    EXPECT_LT(std::abs(late.samples[late.samples.size() - 2]), 400) << "the clip ends near silence, without a click";
}

TEST(SynthTest, MusicStepsHoldRestRepeatAndWrapAround) {
    // 120 bpm at two steps a beat: a step is 0.25 s, the four-step loop 1 s.
    PcmClip p = Synthesise(Clip(R"({"music": {"tempo": 120, "stepsPerBeat": 2, "tracks": [
        {"wave": "sine", "pan": -1, "envelope": {"attack": 0, "release": 0}, "notes": "A4 - . ."},
        {"wave": "sine", "pan": 1, "envelope": {"attack": 0, "release": 0}, "notes": "E5 ."}]}})"));
    ASSERT_EQ(p.frames(), Frame(1.0));
    auto left = Channel(p, 0), right = Channel(p, 1);
    auto part = [](const std::vector<double>& x, double a, double b) {
        return std::vector<double>(x.begin() + Frame(a), x.begin() + Frame(b));
    };
    // 440 Hz over 0.5 s is 220 cycles. If the dash were a rest, the count would be about 110.
    EXPECT_NEAR(RisingCrossings(part(left, 0, 0.5)), 220, 1) << "A4 held for two steps";
    EXPECT_EQ(Peak(part(left, 0.5, 1.0)), 0.0) << "then two rests";
    EXPECT_GT(Rms(part(right, 0, 0.25)), 0.5);
    EXPECT_EQ(Peak(part(right, 0.25, 0.5)), 0.0);
    // The shorter track lasts 0.5 s against the loop's 1 s, so its E5 returns here. Without the
    // repeat the right side would be silent from 0.25 s on.
    EXPECT_GT(Rms(part(right, 0.5, 0.75)), 0.5) << "the two-step track repeats under the four-step one";
    EXPECT_EQ(Peak(part(right, 0.75, 1.0)), 0.0);

    // The release of a music note comes after its steps, unlike a layer's, which is part of the
    // duration. The last note ends with the loop, so its 0.2 s tail wraps round to the start. The
    // windows below lie inside that tail and after it.
    PcmClip tail = Synthesise(Clip(R"({"music": {"tempo": 120, "tracks": [
        {"wave": "triangle", "envelope": {"attack": 0, "release": 0.2}, "notes": ". . . A4"}]}})"));
    auto l = Channel(tail, 0);
    EXPECT_GT(Rms(std::vector<double>(l.begin(), l.begin() + Frame(0.15))), 0.05)
        << "the last note's release continues at the loop's start";
    EXPECT_EQ(Peak(std::vector<double>(l.begin() + Frame(0.25), l.begin() + Frame(0.75))), 0.0);
}

TEST(SynthTest, SameDescriptionGivesTheSameBytes) {
    // Noise is the hard part: two calls in one process agree only if the generator starts from the
    // same state each time, not from a clock or from where the previous call left it.
    const char* text = R"({"layers": [{"wave": "noise", "freq": [8000, 500], "duration": 0.2, "lowpass": 3000},
                                      {"wave": "saw", "freq": 220, "duration": 0.2, "vibrato": {"rate": 6, "depth": 0.5},
                                       "arpeggio": {"notes": [0, 7], "step": 0.05}}]})";
    PcmClip a = Synthesise(Clip(text)), b = Synthesise(Clip(text));
    // Two silent buffers would also be equal, so the clip has to be audible first.
    EXPECT_GT(Rms(Channel(a, 0)), 0.05);
    EXPECT_EQ(a.samples, b.samples);
}

// --- the shipped clips ---

struct ShippedClipsTest : ::testing::Test {
    Engine engine{support::GameConfig()};
};

TEST_F(ShippedClipsTest, EveryClipLoadsAndSoundsCleanly) {
    AudioSystem& audio = engine.audio();
    ASSERT_NO_THROW(audio.LoadClips());
    // The loop further down visits whatever the file holds, so a clip dropped from the file would
    // go unseen there; this list catches it.
    const char* wanted[] = {"click", "shoot", "swap", "explode", "combo", "great", "excellent", "amazing",
                            "unbelievable", "coin", "item", "ice_break", "fire_ball", "lightning", "bomb", "boss_hit",
                            "boss_die", "win", "lose", "star", "fall", "hit", "match", "move_back", "pause",
                            "change_color", "boss_weak", "cannon_hit", "cannon_appear", "boss2_hit", "boss2_appear",
                            "morph_hit", "morph_shot", "chapbanh", "boss_big", "booster", "booster_appear",
                            "boss4_sweep", "boss4_shot", "ghost", "music_home", "music_map", "music_play",
                            "music_boss"};
    for (const char* name : wanted) EXPECT_TRUE(audio.HasClip(name)) << name;

    auto descs = ParseClipFile(engine.content().ReadJsonFile(AudioSystem::kClipFile));
    for (const auto& [name, desc] : descs) {
        SCOPED_TRACE(name);
        const PcmClip* p = audio.Clip(name);
        ASSERT_NE(p, nullptr);
        // One frame of slack covers a duration that is not a whole number of frames.
        EXPECT_NEAR(static_cast<double>(p->frames()), desc.Duration() * kAudioRate, 1.0);
        auto left = Channel(*p, 0), right = Channel(*p, 1);
        EXPECT_GT(std::max(Rms(left), Rms(right)), 0.05) << "audible";
        EXPECT_EQ(p->clippedSamples, 0u) << "layer volumes add up past full scale";
        if (desc.music) {
            // The loop's seam should be no rougher than the music itself, or it clicks.
            for (const auto* ch : {&left, &right}) {
                // The largest jump between neighbouring samples is the limit for the jump from the
                // last sample back to the first, which is what plays when the loop comes round.
                // Noisy music therefore allows a bigger seam than smooth music.
                double roughest = 0;
                for (size_t i = 1; i < ch->size(); ++i) roughest = std::max(roughest, std::abs((*ch)[i] - (*ch)[i - 1]));
                EXPECT_LE(std::abs(ch->front() - ch->back()), roughest);
            }
        } else {
            EXPECT_LT(std::max(std::abs(left.back()), std::abs(right.back())), 0.02) << "ends without a click";
        }
    }
    // An eighth note at 128 bpm lasts 60 / 128 / 2 = 0.234375 s, so 32 of them make 7.5 s.
    EXPECT_NEAR(audio.Clip("music_play")->duration(), 32 * 60.0 / 128 / 2, 1e-4) << "32 eighth notes at 128 bpm";
}

TEST_F(ShippedClipsTest, EveryEffectSoundsUnlikeEveryOther) {
    // A coarse fingerprint: length, loudness over ten slices and brightness (zero crossings
    // a second). A pasted clip, or one only a little louder than another, matches on all three.
    struct Print {
        std::string name;
        double seconds;
        std::array<double, 10> loudness;
        double crossings;
    };
    std::vector<Print> prints;
    for (const auto& [name, desc] : ParseClipFile(engine.content().ReadJsonFile(AudioSystem::kClipFile))) {
        if (desc.music) continue;
        const PcmClip* p = engine.audio().Clip(name);
        ASSERT_NE(p, nullptr) << name;
        auto left = Channel(*p, 0), right = Channel(*p, 1);
        std::vector<double> mono(left.size());
        for (size_t i = 0; i < mono.size(); ++i) mono[i] = (left[i] + right[i]) / 2;
        // Crossings are divided by the length to get a rate; otherwise a longer copy of the same
        // tone would look brighter.
        Print f{name, p->duration(), {}, RisingCrossings(mono) / p->duration()};
        for (size_t s = 0; s < f.loudness.size(); ++s) {
            // Multiplying before dividing lets the slices meet without gaps or overlap: 1003
            // samples give 0 to 100, 100 to 200 and so on, with 902 to 1003 last. The 10 has to
            // match the size of the loudness array.
            auto from = mono.begin() + mono.size() * s / 10, to = mono.begin() + mono.size() * (s + 1) / 10;
            f.loudness[s] = Rms(std::vector<double>(from, to));
        }
        prints.push_back(std::move(f));
    }
    ASSERT_GE(prints.size(), 40u);
    // j starts after i, so each pair is compared once and no clip with itself; 40 clips make 780
    // pairs.
    for (size_t i = 0; i < prints.size(); ++i)
        for (size_t j = i + 1; j < prints.size(); ++j) {
            const Print &a = prints[i], &b = prints[j];
            double length = std::abs(a.seconds - b.seconds) / std::max(a.seconds, b.seconds);
            double loudness = 0;
            for (size_t s = 0; s < a.loudness.size(); ++s)
                loudness = std::max(loudness, std::abs(a.loudness[s] - b.loudness[s]));
            // A ratio in octaves treats low and high sounds alike: 1000 against 1200 crossings a
            // second is about 0.26 octaves, as is 100 against 120.
            double brightness = std::abs(std::log2(a.crossings / b.crossings));
            EXPECT_TRUE(length >= 0.1 || loudness >= 0.03 || brightness >= 0.25)
                << a.name << " and " << b.name << " sound alike: lengths " << length * 100 << "% apart, loudness "
                << loudness << " apart at most, brightness " << brightness << " octaves apart";
        }
}

TEST_F(ShippedClipsTest, TwoEnginesSynthesiseIdenticalBytes) {
    Engine other{support::GameConfig()};
    for (const char* name : {"explode", "lightning", "music_boss"}) {
        const PcmClip* a = engine.audio().Clip(name);
        const PcmClip* b = other.audio().Clip(name);
        ASSERT_TRUE(a && b) << name;
        EXPECT_EQ(a->samples, b->samples) << name;
    }
}

// Start-up makes every clip on a few threads while the game runs on; a play only needs a
// clip's length. A clip asked for while the workers are at it, whether they have started it,
// are making it or are done with it, is whole and the same as one made alone.
TEST_F(ShippedClipsTest, ClipsMadeAheadMatchClipsMadeOneByOne) {
    Engine other{support::GameConfig()};
    other.audio().SynthesiseAhead();
    auto descs = ParseClipFile(engine.content().ReadJsonFile(AudioSystem::kClipFile));
    // Asked for from the last, so some are still waiting for a worker and some in hand.
    for (auto it = descs.rbegin(); it != descs.rend(); ++it) {
        const auto& [name, desc] = *it;
        const PcmClip* together = other.audio().Clip(name);
        ASSERT_NE(together, nullptr) << name;
        PcmClip alone = Synthesise(desc);
        EXPECT_EQ(together->samples, alone.samples) << name;
        // ClipFrames works the length out from the description alone. It has to agree with the
        // real frame count, because a play relies on it while the samples may still be in the
        // making.
        EXPECT_EQ(ClipFrames(desc), alone.frames()) << name;
    }
}

// --- clip file problems ---

TEST(ClipFileTest, ProblemsNameFileClipAndField) {
    struct Case {
        const char* body;  // a clip named "bad", or a whole file when it starts with '!'
        const char* message;
    };
    const Case cases[] = {
        {R"({"layers": [{"freq": 440, "duration": 0.1}]})", "audio/clips.json:1: bad: layers[0]: missing \"wave\""},
        {R"({"layers": [{"wave": "sqare", "freq": 440, "duration": 0.1}]})",
         "audio/clips.json:1: bad: layers[0]: wave: unknown wave \"sqare\""},
        {R"({"layers": [{"wave": "sine", "freq": 440, "duration": 0.1, "envelope": {"attack": "fast"}}]})",
         "audio/clips.json:1: bad: layers[0]: envelope: attack: expected a number, got a string"},
        {R"({"layers": [{"wave": "sine", "freq": 5, "duration": 0.1}]})",
         "audio/clips.json:1: bad: layers[0]: freq: 5 is out of range (20 to 22050)"},
        {R"({"layers": [{"wave": "sine", "freq": [440], "duration": 0.1}]})",
         "audio/clips.json:1: bad: layers[0]: freq: expected [start, end] in Hz"},
        {R"({"layers": [{"wave": "sine", "freq": 440}]})", "audio/clips.json:1: bad: layers[0]: missing \"duration\""},
        {R"({"layers": [{"wave": "sine", "freq": 440, "duration": 0.1, "volum": 1}]})",
         "audio/clips.json:1: bad: layers[0]: unknown field \"volum\""},
        {R"({"layers": [{"wave": "sine", "freq": 440, "duration": 0.1, "envelope": {"attack": 0.08, "release": 0.05}}]})",
         "audio/clips.json:1: bad: layers[0]: envelope: attack plus release"},
        {R"({"layers": [{"wave": "sine", "freq": 440, "duration": 0.1, "arpeggio": {"notes": [], "step": 0.1}}]})",
         "audio/clips.json:1: bad: layers[0]: arpeggio: notes: expected a non-empty array"},
        {R"({"layers": []})", "audio/clips.json:1: bad: layers: expected a non-empty array"},
        {R"({"volume": 1})", "audio/clips.json:1: bad: a clip has either \"layers\""},
        {R"({"music": {"tempo": 100, "tracks": [{"wave": "sine", "notes": "C4 . H4"}]}})",
         "audio/clips.json:1: bad: music: tracks[0]: notes: step 2: \"H4\" is not a note"},
        {R"({"music": {"tempo": 100, "tracks": [{"wave": "sine", "notes": "- C4"}]}})",
         "audio/clips.json:1: bad: music: tracks[0]: notes: step 0: \"-\" holds a note"},
        {R"({"music": {"tempo": 100, "tracks": [{"wave": "sine", "notes": "C4 . . ."}, {"wave": "sine", "notes": "C4 . ."}]}})",
         "audio/clips.json:1: bad: music: tracks[1]: notes: 3 steps do not divide the longest track's 4"},
        {R"({"music": {"tracks": [{"wave": "sine", "notes": "C4"}]}})", "audio/clips.json:1: bad: music: missing \"tempo\""},
        {R"({"music": {"tempo": 100, "stepsPerBeat": 1.5, "tracks": [{"wave": "sine", "notes": "C4"}]}})",
         "audio/clips.json:1: bad: music: stepsPerBeat: expected an integer, got a number"},
        {R"({"music": {"tempo": 100, "stepsPerBeat": 4294967298, "tracks": [{"wave": "sine", "notes": "C4"}]}})",
         "audio/clips.json:1: bad: music: stepsPerBeat: 4294967298 is out of range (1 to 16)"},
        {R"(!{"clips": {}})", "audio/clips.json:1: missing \"format\""},
        {R"(!{"format": 2, "clips": {}})", "audio/clips.json:1: format 2 is not supported"},
        {R"(!{"format": 1, "clips": {"a": )", "audio/clips.json:1:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        testsupport::TempDir dir;
        std::string body = c.body;
        // Text after a '!' is written as it stands, which allows a faulty wrapper: no format, a
        // wrong one, or a document that ends too soon.
        dir.Write("audio/clips.json", body[0] == '!' ? body.substr(1) : R"({"format": 1, "clips": {"bad": )" + body + "}}");
        Engine engine{{.contentDir = dir.path(), .echoLog = false}};
        try {
            engine.audio().LoadClips();
            ADD_FAILURE() << "no error";
        } catch (const ContentError& e) {
            // rfind with position 0 matches at the start of the string and nowhere else, so this
            // is a prefix test. A case can leave out the end of a long message or the JSON
            // parser's own wording.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

TEST(ClipFileTest, MissingFileIsLoggedOnceAndNothingPlays) {
    testsupport::TempDir dir;
    Engine engine{{.contentDir = dir.path(), .echoLog = false}};
    // The folder is empty. Play reports that in the engine's log and returns kNoChannel instead of
    // throwing, and the second call does not report it again.
    EXPECT_EQ(engine.audio().Play("click"), AudioSystem::kNoChannel);
    EXPECT_EQ(engine.audio().Play("click"), AudioSystem::kNoChannel);
    EXPECT_EQ(engine.log().Count("audio/clips.json: cannot open"), 1u);
    EXPECT_TRUE(engine.audio().log().empty());
}

// --- sources, channels and the event log ---

namespace {
// The lengths are set against steps of 1/60 s. beep, 0.11 s, ends between steps 6 (0.100) and 7
// (0.117); blip, 0.09 s, between steps 5 (0.083) and 6 (0.100).
const char* kTestClips = R"({"format": 1, "clips": {
  "beep": {"layers": [{"wave": "sine", "freq": 880, "duration": 0.11}]},
  "blip": {"layers": [{"wave": "square", "freq": 1200, "duration": 0.09}]},
  "tune": {"music": {"tempo": 240, "tracks": [{"wave": "triangle", "notes": "C4 E4 G4 E4"}]}}
}})";
const char* kTemplates = R"({"format": 1, "templates": {
  "Radio": {"components": [{"type": "AudioSource", "clip": "tune", "loop": true, "volume": 0.8}]},
  "Bell": {"components": [{"type": "AudioSource", "clip": "beep", "playOnAwake": false}]}
}})";

using Ev = std::tuple<std::string, std::string, float, bool, bool, std::string>;  // kind clip volume loop mute source

struct AudioSourceTest : ::testing::Test {
    testsupport::TempDir dir;
    std::unique_ptr<Engine> engine;
    // Index of the first event that Take has not handed out yet. It relies on the log growing at
    // its end and not being emptied during a test.
    size_t seen = 0;
    void SetUp() override {
        dir.Write("audio/clips.json", kTestClips);
        dir.Write("templates/audio.json", kTemplates);
        engine = std::make_unique<Engine>(EngineConfig{.contentDir = dir.path(), .echoLog = false});
        engine->content().Load();
    }
    AudioSystem& audio() { return engine->audio(); }
    // Expects a template that exists and carries an AudioSource. The name is set after
    // Instantiate, so the play on awake of a Radio is already logged by then.
    AudioSource& Make(const char* templ, const char* name) {
        GameObject* o = engine->Instantiate(templ);
        o->SetName(name);
        return *o->GetComponent<AudioSource>();
    }
    // The events logged since the last call.
    std::vector<Ev> Take() {
        std::vector<Ev> out;
        const auto& log = audio().log();
        for (; seen < log.size(); ++seen) {
            const auto& e = log[seen];
            out.emplace_back(ToString(e.kind), e.clip, e.volume, e.loop, e.mute, e.source);
        }
        return out;
    }
    void Steps(int n) {
        support::StepFrames(*engine, n);
    }
};
}  // namespace

TEST_F(AudioSourceTest, PlayOnAwakeLoopsUntilDisabled) {
    GameObject* o = engine->Instantiate("Radio");
    ASSERT_NE(o, nullptr);
    auto& src = *o->GetComponent<AudioSource>();
    // The play is logged during Instantiate; no frame has been stepped yet.
    EXPECT_EQ(Take(), (std::vector<Ev>{{"play", "tune", 0.8f, true, false, o->name()}}));
    Steps(240);  // four seconds; the loop is one
    EXPECT_TRUE(src.isPlaying());
    EXPECT_TRUE(Take().empty());
    o->SetActive(false);
    EXPECT_FALSE(src.isPlaying());
    EXPECT_EQ(Take(), (std::vector<Ev>{{"stop", "tune", 0.8f, true, false, o->name()}}));
    // playOnAwake acts again when the object becomes active again, not just once after creation.
    o->SetActive(true);
    EXPECT_EQ(Take(), (std::vector<Ev>{{"play", "tune", 0.8f, true, false, o->name()}}));
    EXPECT_EQ(audio().playingCount(), 1u);
}

TEST_F(AudioSourceTest, PlayOneShotVolumeMuteAndStopAreLogged) {
    AudioSource& bell = Make("Bell", "Bell");
    EXPECT_TRUE(Take().empty()) << "no play on awake";
    bell.Play();
    bell.PlayOneShot("blip", 0.5f);
    EXPECT_EQ(Take(), (std::vector<Ev>{{"play", "beep", 1.0f, false, false, "Bell"},
                                       {"play", "blip", 0.5f, false, false, "Bell"}}));
    // The field is plain data, so the change reaches the playing sounds at the next step. blip was
    // started at scale 0.5 and gets 0.4 * 0.5 = 0.2.
    bell.volume = 0.4f;
    engine->Step(kDt);
    EXPECT_EQ(Take(), (std::vector<Ev>{{"volume", "beep", 0.4f, false, false, "Bell"},
                                       {"volume", "blip", 0.2f, false, false, "Bell"}}))
        << "a one-shot keeps its scale of the source's volume";
    // Muting keeps the volume and raises a separate flag. It is logged under the kind "volume",
    // with the level unchanged.
    bell.mute = true;
    engine->Step(kDt);
    EXPECT_EQ(Take(), (std::vector<Ev>{{"volume", "beep", 0.4f, false, true, "Bell"},
                                       {"volume", "blip", 0.2f, false, true, "Bell"}}));
    engine->Step(kDt);
    EXPECT_TRUE(Take().empty()) << "nothing changed";
    bell.Stop();
    EXPECT_EQ(Take(), (std::vector<Ev>{{"stop", "beep", 0.4f, false, true, "Bell"},
                                       {"stop", "blip", 0.2f, false, true, "Bell"}}));
    bell.Stop();
    EXPECT_TRUE(Take().empty()) << "stopping a silent source logs nothing";
    bell.Play();
    bell.Play();
    EXPECT_EQ(Take(), (std::vector<Ev>{{"play", "beep", 0.4f, false, true, "Bell"},
                                       {"stop", "beep", 0.4f, false, true, "Bell"},
                                       {"play", "beep", 0.4f, false, true, "Bell"}}))
        << "Play restarts; a muted source still plays, silently";
}

TEST_F(AudioSourceTest, IsPlayingEndsWhenTheClipHasPlayedInUnscaledTime) {
    AudioSource& bell = Make("Bell", "Bell");
    Time::SetTimeScale(0);  // sound does not pause with the game's clock
    bell.Play();  // beep lasts 0.11 s
    Steps(6);
    EXPECT_TRUE(bell.isPlaying());
    json dump;
    bell.DumpState(dump);
    EXPECT_EQ(dump, (json{{"clip", "beep"}, {"isPlaying", true}, {"volume", 1.0}, {"mute", false}}));
    Steps(1);
    EXPECT_FALSE(bell.isPlaying());
    bell.DumpState(dump);
    EXPECT_FALSE(dump["isPlaying"].get<bool>());
    // A sound that runs out is not logged as a stop, and stopping the source afterwards adds
    // nothing.
    bell.Stop();
    EXPECT_EQ(Take().size(), 1u) << "only the play: the sound had ended before the stop";

    bell.PlayOneShot("blip");  // 0.09 s
    Steps(5);
    EXPECT_TRUE(bell.isPlaying()) << "a one-shot counts as playing";
    Steps(1);
    EXPECT_FALSE(bell.isPlaying());
    EXPECT_EQ(audio().playingCount(), 0u);
}

TEST_F(AudioSourceTest, UnknownClipWarnsOncePerNameAndPlaysNothing) {
    AudioSource& bell = Make("Bell", "Bell");
    bell.clip = "nope";
    bell.Play();
    bell.Play();
    bell.PlayOneShot("nada");
    // The direct call shares the record of reported names with the source: "nope" is asked for
    // three times in this test and warned about once.
    EXPECT_EQ(audio().Play("nope"), AudioSystem::kNoChannel);
    EXPECT_FALSE(bell.isPlaying());
    EXPECT_TRUE(audio().log().empty());
    EXPECT_EQ(engine->log().Count("no clip named \"nope\""), 1u);
    EXPECT_EQ(engine->log().Count("no clip named \"nada\""), 1u);
}

TEST_F(AudioSourceTest, ChannelsClampVolumeAndTheLogWritesAsJsonLines) {
    // Moves the clock off zero, so that frame and time in the written log have values to check.
    engine->Step(kDt);
    auto ch = audio().Play("tune", 3.0f, true);
    EXPECT_TRUE(audio().IsPlaying(ch));
    audio().SetVolume(ch, 0.25f);
    audio().SetVolume(ch, 0.25f);  // no change, no event
    audio().Stop(ch);
    EXPECT_FALSE(audio().IsPlaying(ch));
    ASSERT_EQ(audio().log().size(), 3u);
    EXPECT_EQ(audio().log()[0].volume, 1.0f) << "volume is clamped to 0..1";

    std::string why;
    auto file = dir.path() / "audio.jsonl";
    ASSERT_TRUE(audio().WriteLog(file, why)) << why;
    std::ifstream in(file);
    std::vector<json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["kind"], "play");
    EXPECT_EQ(lines[0]["clip"], "tune");
    EXPECT_EQ(lines[0]["loop"], true);
    EXPECT_EQ(lines[0]["frame"], 1);
    EXPECT_NEAR(lines[0]["time"].get<double>(), kDt, 1e-6);
    EXPECT_EQ(lines[1]["kind"], "volume");
    // 0.25 is exact in a float as well as in a double, so equality works; 0.4 would differ once
    // the float is widened.
    EXPECT_EQ(lines[1]["volume"], 0.25);
    EXPECT_EQ(lines[2]["kind"], "stop");
    EXPECT_EQ(lines[2]["channel"], lines[0]["channel"]);

    EXPECT_FALSE(audio().WriteLog(dir.path() / "no-such-folder" / "audio.jsonl", why));
    EXPECT_NE(why.find("no-such-folder"), std::string::npos) << why;
}

TEST_F(AudioSourceTest, DummyDeviceOpensPlaysAndCloses) {
    // SDL's silent driver stands in for a sound card, so the device path runs anywhere.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string why;
    // SDL reads the driver variable when its audio starts up, so it has to be set before this
    // call.
    ASSERT_TRUE(audio().OpenDevice(why)) << why;
    EXPECT_TRUE(audio().deviceOpen());
    AudioSource& radio = Make("Radio", "Radio");
    AudioSource& bell = Make("Bell", "Bell");
    bell.Play();
    bell.volume = 0.3f;
    // Ten steps are 0.167 s, longer than the 0.11 s beep, while the radio loops on. The beep
    // running out adds no event to the five counted at the end.
    Steps(10);
    EXPECT_TRUE(radio.isPlaying());
    EXPECT_FALSE(bell.isPlaying());
    radio.Stop();
    audio().CloseDevice();
    EXPECT_FALSE(audio().deviceOpen());
    radio.Play();  // carries on without a device
    EXPECT_TRUE(radio.isPlaying());
    EXPECT_EQ(Take().size(), 5u) << "play radio, play bell, bell volume, stop radio, play radio";
    // The variable belongs to the whole process, so it is removed for the tests that follow.
    unsetenv("SDL_AUDIODRIVER");
}
