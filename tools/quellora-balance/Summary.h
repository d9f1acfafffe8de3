#pragma once
// Figures per stage and level, and the findings they support.
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Balance.h"
#include "Stats.h"
#include "Targets.h"

namespace Quellora::balance {

struct LevelStats {
    Rate win, threeStars;
    std::array<int, 4> wonWithStars{};  // wins by stars earned
    std::vector<float> scores, endTemps;
    MeanInterval score, endTemp;
    std::map<std::string, int> causes;  // of the losses
    std::map<int, int> culprits;        // kind -> losses blamed on it
    const PlayResult* worst = nullptr;  // the lowest score (a loss first)
    int plays() const { return win.n; }
    const Rate& rate(Measure m) const { return m == Measure::Win ? win : threeStars; }
};

// Rows: the stages in table order; columns: the levels in run order.
struct Summary {
    std::vector<std::string> levels;
    std::vector<StageInfo> stages;
    std::vector<std::vector<LevelStats>> stats;
};
Summary Summarise(const std::vector<PlayResult>& results, const TableSummary& tables,
                  const std::vector<std::string>& levels);

// How often a kind is blamed for a loss against how often it is there to blame.
struct KindBlame {
    int kind = 0;
    Rate blamed;          // of the losses with a culprit
    double exposure = 0;  // its share of the viruses in those plays
    double ratio() const { return exposure > 0 ? blamed.p() / exposure : 0; }
};
std::vector<KindBlame> BlameByKind(const std::vector<PlayResult>& results, const TableSummary& tables);

struct Finding {
    // What it says without its figures: another seed finding the same gives the same key.
    std::string key;
    std::string text;
    int stage = 0;  // 0: not about one stage
    std::string level;
    const PlayResult* example = nullptr;  // a play that shows it
};

struct Judgement {
    std::vector<Finding> findings;
    // Targets the intervals cannot yet settle either way.
    std::vector<std::string> undecided;
    std::vector<KindBlame> kinds;
};

// Only what the 95 % intervals support; comparisons made many times over (one
// stage against the next, kind against kind) share their 5 % between them.
Judgement Judge(const Summary& summary, const std::vector<PlayResult>& results, const TableSummary& tables,
                const TargetSet& targets);

// Whether a rate's interval has settled against every target that covers the cell.
bool TargetsDecided(const TargetSet& targets, int stage, const std::string& level, const Rate& win,
                    const Rate& threeStars);
// The run rule's test: a stage and level of `levels` still straddling one of its targets.
std::function<bool(int, int, int, const std::vector<PlayResult>&)> UndecidedAgainst(
    const TargetSet& targets, const std::vector<std::string>& levels);

}  // namespace Quellora::balance
