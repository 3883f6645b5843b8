#pragma once
// "Ask the bot": the draft played headless by the autoplay bot at a few skills over a few
// seeds, in the background, with the level report's numbers for one level. The program
// (which holds the bot) makes the measure; the editor steps it a slice at a time between
// its own frames, so the editor never freezes and the browser edition, which has no
// threads, runs it the same way.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace editor {

struct BotRequest {
    int level = 0;
    std::string levelText, pathSetName, pathSetText;  // the draft as Save would write it
    std::filesystem::path contentDir, overlayDir;
    std::vector<double> skills{1.0, 0.65, 0.35};  // the report's expert, player and new player
    std::vector<uint64_t> seeds{1, 2, 3};
    double capSeconds = 600;  // a run still going then is a loss, as in the report
};

// One run: what its state dump would say.
struct BotRun {
    double skill = 0;
    uint64_t seed = 0;
    bool won = false, timedOut = false;
    int stars = 0;       // 0 for a loss
    double seconds = 0;  // the level's length; the cap for a timeout
};

// The report's numbers at one skill.
struct BotScore {
    double skill = 0;
    int runs = 0, wins = 0;
    double winRate = 0, stars = 0, seconds = 0;  // means over the runs
};
std::vector<BotScore> Summarise(const std::vector<BotRun>& runs);

class BotMeasure {
public:
    virtual ~BotMeasure() = default;
    // Plays on for about `budgetSeconds` of wall time; true once every run is done.
    virtual bool Step(double budgetSeconds) = 0;
    virtual const std::vector<BotRun>& runs() const = 0;
    virtual size_t runsTotal() const = 0;
    // Why the measure could not be made, empty when it could.
    virtual const std::string& error() const = 0;

    using Maker = std::function<std::unique_ptr<BotMeasure>(const BotRequest&)>;
    // Set by the program when it configures the game.
    static Maker maker;
};

}  // namespace editor
