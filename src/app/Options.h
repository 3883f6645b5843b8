#pragma once
// The command line of the game.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    std::optional<uint64_t> frames;
    std::optional<double> seconds;
    uint64_t seed = 1;
    bool seedGiven = false;
    std::string dataDir;
    std::string contentDir;  // extra folder whose files win over the shipped ones
    std::string shippedContentDir;
    int scene = 0;
    bool sceneGiven = false;
    std::string script;
    std::string dumpState;
    std::string screenshot;
    std::string audioLog;
    bool checkContent = false;
    bool checkLevels = false;
    // Level to play; 0 takes the current level from the save.
    int level = 0;
    // Level to open in the level editor; 0 opens no editor.
    int editor = 0;
    // A level link's code (docs/editor.md): its level is put into the --content-dir folder,
    // then played, or opened in the editor.
    std::string levelLink, editLink;
    bool help = false;
    // The engine log goes to the terminal too, not only to the log file.
    bool verbose = false;
    // Save presets for trying things out, applied before the first scene.
    std::optional<int> ruby;
    std::optional<int> unlockLevel;
    bool clearPrefs = false;
    // The bot plays the level at this skill (0 to 1); its input can be kept as a script.
    std::optional<double> autoplay;
    std::string autoplayLog;
    // The window's size in pixels (headless: the screen's and the screenshot's); 0 x 0 picks one.
    int windowWidth = 0, windowHeight = 0;
    // The save is a player's own (a link opened it): nothing may play on it but the player,
    // and a level past the unlocked one stays shut.
    bool guardSave = false;
};

// Parses argv; on a problem returns nullopt and sets error to a one-line message.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
const char* UsageText();

}  // namespace app
