/*
 * Folds a list of bot runs into one score per skill, in the order the skills first appear: sums
 * are gathered first, then divided by the run count.
 */
#include "editor/BotMeasure.h"

#include "platform/ProcessState.h"

namespace editor {

BotMeasure::Maker BotMeasure::maker;

namespace {
const bool kStaticsKept = platform::ProcessState::Keep(BotMeasure::maker);
}

std::vector<BotScore> Summarise(const std::vector<BotRun>& runs) {
    std::vector<BotScore> out;
    for (const BotRun& r : runs) {
        BotScore* s = nullptr;
        for (BotScore& o : out)
            if (o.skill == r.skill) s = &o;
        // Looked up afresh for each run, as emplace_back may move the scores.
        if (!s) s = &out.emplace_back(), s->skill = r.skill;
        ++s->runs;
        s->wins += r.won;
        s->stars += r.stars;
        s->seconds += r.seconds;
    }
    for (BotScore& s : out) {
        s.winRate = static_cast<double>(s.wins) / s.runs;
        s.stars /= s.runs;
        s.seconds /= s.runs;
    }
    return out;
}

}  // namespace editor
