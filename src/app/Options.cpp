/*
 * Turns the command line into an Options value, or into a one-line error at the first problem.
 * ParseOptions() walks the arguments once, and an option with a value moves the index past it.
 * Ranges are checked as each value is read. Rules about pairs of options, and whether input paths
 * exist, wait until the walk is over, so they hold whatever order the options came in.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <filesystem>

#include "platform/NumberText.h"

namespace app {

namespace {
// A day of game time: longer runs are mistakes, and would look like a hang.
constexpr double kMaxSeconds = 86400;
// 5,184,000 frames, the same day counted at 60 steps a second.
constexpr uint64_t kMaxFrames = 86400 * 60;
// A window smaller than this cannot show a button; larger than this is a typo (and a
// headless screen of gigabytes).
constexpr int kMinWindowSide = 120, kMaxWindowSide = 8192;

// The top of the --ruby preset: five digits, what the HUD's ruby counter shows whole,
// and far from where adding rewards could overflow the balance.
constexpr int kMaxRuby = 99999;
// Allows scenes 0 to 2. The editor's scene has index 3 and is reached through --editor instead.
constexpr int kSceneCount = 3;

// Succeeds only when the whole text is a number: "12x" fails because reading stops at the x, and
// empty text fails too. For whole numbers, from_chars also refuses a leading space or plus, a
// minus on an unsigned type, and a value too large for T. After a failure out may already be
// written (12 in the example), so callers must not use it.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    if constexpr (std::is_floating_point_v<T>) {
        auto v = platform::ReadDouble(text);
        if (!v) return false;
        out = static_cast<T>(*v);
        return true;
    } else {
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        return ec == std::errc() && p == text.data() + text.size();
    }
}
}  // namespace

// The limits in this text are typed by hand, so a change to kMaxRuby, kSceneCount or a default in
// Options has to be made here as well.
const char* UsageText() {
    return "usage: marblechain [options]\n"
           "  --headless          run without a window or audio device, at a fixed 1/60 s step\n"
           "  --frames N          stop after N frames\n"
           "  --seconds S         stop after S seconds of game time\n"
           "  --seed N            seed of the random source (default 1)\n"
           "  --data-dir DIR      folder for saved settings (default $XDG_DATA_HOME/marblechain)\n"
           "  --content-dir DIR   extra content folder whose files win over the shipped ones\n"
           "  --scene I           scene to start in: 0 home, 1 level map, 2 play (default 0)\n"
           "  --script FILE       play timed input from FILE (see docs/script-format.md)\n"
           "  --dump-state FILE   write a JSON description of the game at the end of the run\n"
           "  --screenshot FILE   write a PNG of the last frame\n"
           "  --window-size WxH   the window's size in pixels; headless, the screen's (default 720x1280)\n"
           "  --level N           store N as the level to play and open the play scene (unless --scene)\n"
           "  --audio-log FILE    write every sound played, stopped or changed, one JSON line each\n"
           "  --check-content     load every content file, print each problem, exit non-zero on any\n"
           "  --editor N          open level N (a new level when it has no file) in the level editor;\n"
           "                      Save writes into the --content-dir folder (see docs/editor.md)\n"
           "  --level-link CODE   put a level link's level into the --content-dir folder and play it\n"
           "  --edit-link CODE    the same, opened in the level editor\n"
           "  --check-levels      load every level file and check it is fair to play, print each problem, exit non-zero on any\n"
           "  --ruby N            set the ruby balance to N (0 to 99999) before the first scene\n"
           "  --unlock-level N    unlock the levels up to N (1 and up) before the first scene\n"
           "  --clear-prefs       delete the whole save before the first scene (before --ruby and --unlock-level)\n"
           "  --autoplay [SKILL]  the bot plays the level (SKILL 0 to 1, default 1); a headless run\n"
           "                      ends a second after the level does (see docs/autoplay.md)\n"
           "  --autoplay-log FILE write the bot's input as a script that replays the run\n"
           "  --verbose           also print the engine log (kept in marblechain.log in the data folder)\n"
           "  --guard-save        the save is a player's own: refuse --script, --autoplay, the presets\n"
           "                      and a --level past the unlocked one\n"
           "  --help              show this text\n";
}

// Expects the options alone, without the program's name, which would be refused as an unknown
// option. When a single-valued option is repeated, the last one wins.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as it stands, even one that starts with dashes, and leaves i on
        // it so that the loop's own ++i steps past it. The name a still refers to the option
        // itself, so messages written after the call quote the right one.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--check-content") {
            o.checkContent = true;
        } else if (a == "--check-levels") {
            o.checkLevels = true;
        } else if (a == "--level") {
            if (!value(v)) return std::nullopt;
            // 0 is refused because in Options it means that no level was given and the save
            // decides.
            if (!ParseNumber(v, o.level) || o.level < 1) {
                error = "--level needs a level number (1 and up), not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--editor") {
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, o.editor) || o.editor < 1) {
                error = "--editor needs a level number (1 and up), not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--level-link" || a == "--edit-link") {
            if (!value(v)) return std::nullopt;
            (a == "--level-link" ? o.levelLink : o.editLink) = v;
            // Tested after the assignment, so the second of the two links trips it whichever came
            // first.
            if (!o.levelLink.empty() && !o.editLink.empty()) {
                error = "--level-link and --edit-link: give one link";
                return std::nullopt;
            }
        } else if (a == "--autoplay") {
            o.autoplay = 1.0;
            // The skill is optional: a following number between 0 and 1 is it.
            double skill = 0;
            // An argument that is not a number is left for the next turn of the loop: in
            // "--autoplay --headless" the skill stays 1 and --headless is read as usual. A number
            // outside the range is an error, not a leftover: "--autoplay 2" stops here.
            if (i + 1 < args.size() && ParseNumber(args[i + 1], skill)) {
                if (skill < 0 || skill > 1) {
                    error = "--autoplay needs a skill from 0 to 1, not \"" + args[i + 1] + "\"";
                    return std::nullopt;
                }
                o.autoplay = skill;
                // Steps over the skill, which was only peeked at and not taken through value().
                ++i;
            }
        } else if (a == "--autoplay-log") {
            // Paths need no parsing, so value() writes straight into the field.
            if (!value(o.autoplayLog)) return std::nullopt;
        } else if (a == "--clear-prefs") {
            o.clearPrefs = true;
        } else if (a == "--ruby") {
            int n = 0;
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, n) || n < 0 || n > kMaxRuby) {
                error = "--ruby needs a balance from 0 to " + std::to_string(kMaxRuby) + ", not \"" + v + "\"";
                return std::nullopt;
            }
            // Set only after the range check. A balance of 0 is a real request, and the optional
            // keeps it apart from no --ruby at all.
            o.ruby = n;
        } else if (a == "--unlock-level") {
            int n = 0;
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, n) || n < 1) {
                error = "--unlock-level needs a level number (1 and up), not \"" + v + "\"";
                return std::nullopt;
            }
            o.unlockLevel = n;
        } else if (a == "--frames") {
            uint64_t n = 0;
            if (!value(v)) return std::nullopt;
            // The type is unsigned, so a negative count already fails to parse. 0 is accepted, and
            // a headless run then steps no frames but still writes the files asked for.
            if (!ParseNumber(v, n)) {
                error = "--frames needs a whole number, not \"" + v + "\"";
                return std::nullopt;
            }
            // Kept apart from the parse check so that a valid but too large number gets a message
            // naming the limit.
            if (n > kMaxFrames) {
                error = "--frames must be at most " + std::to_string(kMaxFrames) + " (a day at 60 frames a second), not \"" +
                        v + "\"";
                return std::nullopt;
            }
            o.frames = n;
        } else if (a == "--seconds") {
            double s = 0;
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, s) || s < 0) {
                error = "--seconds needs a number of seconds, not \"" + v + "\"";
                return std::nullopt;
            }
            // Like --frames, 0 passes and only the top is capped. The limit is written out in the
            // message, so it has to follow kMaxSeconds.
            if (s > kMaxSeconds) {
                error = "--seconds must be at most 86400 (a day), not \"" + v + "\"";
                return std::nullopt;
            }
            o.seconds = s;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, o.seed)) {
                error = "--seed needs a whole number, not \"" + v + "\"";
                return std::nullopt;
            }
            // Tells an explicit "--seed 1" from the default, which is also 1.
            o.seedGiven = true;
        } else if (a == "--scene") {
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, o.scene) || o.scene < 0 || o.scene >= kSceneCount) {
                error = "--scene needs a scene index (0 home, 1 level map, 2 play), not \"" + v + "\"";
                return std::nullopt;
            }
            // Run() lets --level, --autoplay and --editor choose the scene only while this is
            // false, so an explicit "--scene 0" is kept.
            o.sceneGiven = true;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--content-dir") {
            if (!value(o.contentDir)) return std::nullopt;
        } else if (a == "--shipped-content-dir") {
            if (!value(o.shippedContentDir)) return std::nullopt;
        } else if (a == "--script") {
            if (!value(o.script)) return std::nullopt;
        } else if (a == "--dump-state") {
            if (!value(o.dumpState)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return std::nullopt;
        } else if (a == "--window-size") {
            if (!value(v)) return std::nullopt;
            size_t x = v.find_first_of("xX");
            int w = 0, h = 0;
            // The missing separator is tested first, as the substr calls rely on a real position.
            // "720x1280" splits at 3 into 720 and 1280; "720x" fails on its empty second half, and
            // "720x1280x2" because "1280x2" is not a whole number.
            if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) || !ParseNumber(v.substr(x + 1), h) ||
                w < kMinWindowSide || h < kMinWindowSide || w > kMaxWindowSide || h > kMaxWindowSide) {
                error = "--window-size needs WIDTHxHEIGHT in pixels, each " + std::to_string(kMinWindowSide) + " to " +
                        std::to_string(kMaxWindowSide) + ", not \"" + v + "\"";
                return std::nullopt;
            }
            // Both sides are set together, so 0 x 0 stays the mark of no size given.
            o.windowWidth = w;
            o.windowHeight = h;
        } else if (a == "--audio-log") {
            if (!value(o.audioLog)) return std::nullopt;
        } else if (a == "--guard-save") {
            o.guardSave = true;
        } else {
            error = "unknown option \"" + a + "\" (try --help)";
            return std::nullopt;
        }
    }
    // The bot's input runs through a script player of its own in Run(), which would replace the
    // one holding the script.
    if (o.autoplay && !o.script.empty()) {
        error = "--autoplay and --script both give the input: use one";
        return std::nullopt;
    }
    // The optional is tested for being set, not for its value, so "--autoplay 0" satisfies this.
    if (!o.autoplayLog.empty() && !o.autoplay) {
        error = "--autoplay-log needs --autoplay";
        return std::nullopt;
    }
    if (o.guardSave) {
        // Names the first refused option in this order when several are given. Here too, being set
        // is what counts, so "--ruby 0" is refused. A --level past the unlocked one is not tested
        // here, since that needs the save; Run() does it once the content is loaded.
        const char* refused = !o.script.empty() ? "--script"
                              : o.autoplay      ? "--autoplay"
                              : o.ruby          ? "--ruby"
                              : o.unlockLevel   ? "--unlock-level"
                              : o.clearPrefs    ? "--clear-prefs"
                                                : nullptr;
        if (refused) {
            error = std::string(refused) + " would change a player's own save: give it a data folder of its own (data-dir)";
            return std::nullopt;
        }
    }
    // Paths that cannot be what they name stop the run here, before anything is changed.
    std::error_code ec;
    // With an error_code these calls do not throw: a path that cannot be looked at gives false and
    // is reported like a missing one.
    if (!o.contentDir.empty() && !std::filesystem::is_directory(o.contentDir, ec)) {
        error = "--content-dir \"" + o.contentDir + "\" is not a folder";
        return std::nullopt;
    }
    // Only paths to be read are tested. A failure to write a dump, log or screenshot is reported
    // at the end of the run.
    if (!o.script.empty() && !std::filesystem::is_regular_file(o.script, ec)) {
        error = "--script \"" + o.script + "\" is not a file";
        return std::nullopt;
    }
    return o;
}

}  // namespace app
