/*
 * Turns timed script text into commands, writes commands back as text, and plays them into the
 * engine step by step. LoadScript reads a file and hands its text to ParseScript, which stops with
 * a ScriptError at the first bad line. ScriptPlayer::Apply takes the time of a step and works
 * through the commands in order, keeping its place in next_. ParseScript refuses times that run
 * backwards, since Apply stops at the first command that is not yet due. A tap spans two calls of
 * Apply: the pointer goes down in one and up at the start of the next.
 */
#include "app/Script.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "app/StateDump.h"
#include "platform/Engine.h"
#include "platform/NumberText.h"
#include "platform/Render.h"
#include "platform/UI.h"

namespace app {

namespace {
// 16 << 20 is 16777216 bytes; LoadScript shifts it back by 20 to print 16 MiB.
constexpr uintmax_t kMaxScriptBytes = 16u << 20;
// A day, as for --seconds: a later time would make a headless run look hung.
constexpr double kMaxScriptSeconds = 86400;

// Leaves out unchanged when the text is not a number, so the caller must test the result.
bool ParseDouble(const std::string& s, double& out) {
    auto v = platform::ReadDouble(s);
    if (v) out = *v;
    return v.has_value();
}
}  // namespace

std::vector<ScriptCommand> ParseScript(const std::string& text, const std::string& fileName) {
    std::vector<ScriptCommand> out;
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    std::istringstream in(text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0 ? text.substr(kByteOrderMark.size())
                                                                                       : text);
    std::string line;
    int number = 0;
    double last = 0;
    while (std::getline(in, line)) {
        ++number;
        // Throws every time, so the code after a check can count on it having passed.
        auto fail = [&](const std::string& msg) {
            throw ScriptError(fileName + ":" + std::to_string(number) + ": " + msg);
        };
        // A NUL would cut every later message about this line short.
        if (line.find('\0') != std::string::npos) fail("the line holds a NUL byte");
        // A "#" cuts the line wherever it stands, even inside a file name. The words are then
        // split on white space, so a carriage return at the end of the line drops out too.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string x; words >> x;) w.push_back(x);
        if (w.empty()) continue;
        ScriptCommand c;
        c.line = number;
        if (!ParseDouble(w[0], c.time) || c.time < 0) fail("\"" + w[0] + "\" is not a time in seconds");
        if (c.time > kMaxScriptSeconds) fail("time " + w[0] + " is later than 86400 s (a day)");
        // Equal times pass and keep their order in the file, so several commands can share one
        // step.
        if (c.time < last) fail("time " + w[0] + " is earlier than the line before");
        last = c.time;
        if (w.size() < 2) fail("a command must follow the time");
        const std::string& cmd = w[1];
        auto args = [&](size_t n, const char* usage) {
            // The total includes the time and the command: "0.5 tap 1 2" has four words, 2 + 2.
            if (w.size() != n + 2) fail(std::string("usage: TIME ") + usage);
        };
        // Reads w[2] and w[3] without looking at the word count, so args(2, ...) has to run first.
        auto point = [&]() {
            double x = 0, y = 0;
            if (!ParseDouble(w[2], x)) fail("\"" + w[2] + "\" is not a number");
            if (!ParseDouble(w[3], y)) fail("\"" + w[3] + "\" is not a number");
            c.point = {static_cast<float>(x), static_cast<float>(y)};
        };
        if (cmd == "tap" || cmd == "down" || cmd == "move") {
            args(2, (cmd + " X Y").c_str());
            point();
            c.kind = cmd == "tap" ? ScriptCommand::Kind::Tap
                     : cmd == "down" ? ScriptCommand::Kind::Down
                                     : ScriptCommand::Kind::Move;
        } else if (cmd == "up") {
            args(0, "up");
            c.kind = ScriptCommand::Kind::Up;
        } else if (cmd == "key") {
            args(1, "key NAME");
            // The name is checked here but kept as text; Apply looks the key up again.
            if (platform::KeyFromName(w[2]) == platform::Key::Unknown) fail("unknown key \"" + w[2] + "\"");
            c.kind = ScriptCommand::Kind::Key;
            c.arg = w[2];
        } else if (cmd == "press") {
            args(1, "press NAME");
            // Only the form of the name is checked here; a button that does not exist shows up
            // when Apply presses it.
            if (!platform::IsObjectPath(w[2])) fail("\"" + w[2] + "\" is not an object name or path");
            c.kind = ScriptCommand::Kind::Press;
            c.arg = w[2];
        } else if (cmd == "dump") {
            args(1, "dump FILE");
            c.kind = ScriptCommand::Kind::Dump;
            c.arg = w[2];
        } else if (cmd == "quit") {
            args(0, "quit");
            c.kind = ScriptCommand::Kind::Quit;
        } else {
            fail("unknown command \"" + cmd + "\" (tap, down, move, up, key, press, dump, quit)");
        }
        out.push_back(std::move(c));
    }
    return out;
}

std::vector<ScriptCommand> LoadScript(const std::string& path) {
    // Only a regular file: a folder reads as empty and a FIFO would wait for ever.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) throw ScriptError(path + ": not a file");
    // On failure file_size returns the largest uintmax_t, so a size that cannot be read is refused
    // here too.
    if (std::filesystem::file_size(path, ec) > kMaxScriptBytes)
        throw ScriptError(path + ": larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ScriptError(path + ": cannot read the script");
    std::stringstream buf;
    buf << in.rdbuf();
    return ParseScript(buf.str(), path);
}

std::string FormatScript(const std::vector<ScriptCommand>& commands) {
    std::string out;
    // Holds only numbers and the short pointer words; c.arg goes straight into out, so a long file
    // name is not cut.
    char buf[128];
    for (const auto& c : commands) {
        // 17 digits give the double back exactly, 9 the float, so a replay lands on the same
        // steps and points.
        std::snprintf(buf, sizeof buf, "%.17g ", c.time);
        out += buf;
        switch (c.kind) {
            case ScriptCommand::Kind::Tap:
            case ScriptCommand::Kind::Down:
            case ScriptCommand::Kind::Move:
                std::snprintf(buf, sizeof buf, "%s %.9g %.9g",
                              c.kind == ScriptCommand::Kind::Tap    ? "tap"
                              : c.kind == ScriptCommand::Kind::Down ? "down"
                                                                    : "move",
                              static_cast<double>(c.point.x), static_cast<double>(c.point.y));
                out += buf;
                break;
            case ScriptCommand::Kind::Up: out += "up"; break;
            case ScriptCommand::Kind::Key: out += "key " + c.arg; break;
            case ScriptCommand::Kind::Press: out += "press " + c.arg; break;
            case ScriptCommand::Kind::Dump: out += "dump " + c.arg; break;
            case ScriptCommand::Kind::Quit: out += "quit"; break;
        }
        out += "\n";
    }
    return out;
}

// False means stop: error() is empty after quit, and names the script line and the reason after a
// failed press or dump.
bool ScriptPlayer::Apply(platform::Engine& engine, double stepTime) {
    error_.clear();
    auto& input = engine.input();
    // The release goes before the new commands, so with taps on two steps in a row the first is up
    // before the second goes down.
    if (tapUpPending_) {
        input.PointerUp();
        tapUpPending_ = false;
    }
    // A small tolerance, so "1.0" lands on the step that reaches one second.
    constexpr double kEpsilon = 1e-6;
    // Ten steps of 0.1 add up to 0.9999999999999999, which the tolerance still counts as due for a
    // command at 1.0.
    while (next_ < commands_.size() && commands_[next_].time <= stepTime + kEpsilon) {
        // next_ moves on before the command runs, so a failed one is not tried again. The
        // reference points into commands_, which Push may reallocate, so nothing may push while it
        // is in use.
        const ScriptCommand& c = commands_[next_++];
        // Converted when the command runs, not when the script is read, so the point goes through
        // the view of that moment.
        auto screen = [&]() { return engine.render().WorldToScreen({c.point.x, c.point.y, 0}); };
        auto where = [&]() { return "script line " + std::to_string(c.line) + ": "; };
        switch (c.kind) {
            case ScriptCommand::Kind::Tap:
                input.PointerDown(screen());
                tapUpPending_ = true;
                break;
            case ScriptCommand::Kind::Down: input.PointerDown(screen()); break;
            case ScriptCommand::Kind::Move: input.PointerMove(screen()); break;
            case ScriptCommand::Kind::Up: input.PointerUp(); break;
            case ScriptCommand::Kind::Key: input.KeyDown(platform::KeyFromName(c.arg)); break;
            case ScriptCommand::Kind::Press: {
                std::string why;
                if (!platform::PressButton(engine, c.arg, why)) {
                    error_ = where() + why;
                    return false;
                }
                break;
            }
            case ScriptCommand::Kind::Dump:
                if (!WriteStateDump(engine, c.arg, why_)) {
                    error_ = where() + why_;
                    return false;
                }
                break;
            case ScriptCommand::Kind::Quit: return false;
        }
    }
    return true;
}

}  // namespace app
