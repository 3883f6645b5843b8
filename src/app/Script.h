#pragma once
// Timed input scripts: one command a line, "TIME COMMAND ARGS", TIME in seconds of run
// time since start (unscaled, so a paused game still takes input); "#" starts a comment.
// See docs/script-format.md.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace platform {
class Engine;
}

namespace app {

struct ScriptCommand {
    enum class Kind { Tap, Down, Move, Up, Key, Press, Dump, Quit };
    double time = 0;
    Kind kind = Kind::Tap;
    platform::Vector2 point{};  // world x, y for pointer commands
    std::string arg;            // key name, button name or file
    int line = 0;
};

class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws ScriptError "FILE:LINE: message" on an unknown command or a bad number.
std::vector<ScriptCommand> ParseScript(const std::string& text, const std::string& fileName);
std::vector<ScriptCommand> LoadScript(const std::string& path);
// The commands as script text that ParseScript reads back to the same commands and times.
std::string FormatScript(const std::vector<ScriptCommand>& commands);

// Feeds due commands into the engine before each step.
class ScriptPlayer {
public:
    explicit ScriptPlayer(std::vector<ScriptCommand> commands) : commands_(std::move(commands)) {}
    // Applies every command whose time has come (run time of the step about to run).
    // Returns false when the script asked to quit.
    bool Apply(platform::Engine& engine, double stepTime);
    bool finished() const { return next_ >= commands_.size() && !tapUpPending_; }
    // Adds a command after the last one (a player that decides as it goes, the bot).
    void Push(ScriptCommand c) { commands_.push_back(std::move(c)); }
    const std::vector<ScriptCommand>& commands() const { return commands_; }
    // Problems of the last Apply, e.g. a button that does not exist; the run stops on them.
    const std::string& error() const { return error_; }

private:
    std::vector<ScriptCommand> commands_;
    size_t next_ = 0;
    bool tapUpPending_ = false;
    std::string error_;
    std::string why_;
};

}  // namespace app
