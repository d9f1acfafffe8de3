/*
 * Sorts plays into a grid of stages by levels and draws findings from it. Summarise fills the
 * grid; Judge then holds each cell against its targets, each stage against the one before, and
 * each kind's blame from BlameByKind against its presence. TargetsDecided and UndecidedAgainst put
 * the same target test to plays that have not been summarised. Summaries and findings point into
 * the `results` they were made from, so that vector must outlive them and stay unchanged.
 */
#include "Summary.h"

#include <algorithm>
#include <cmath>

#include "BalanceText.h"

namespace Quellora::balance {

Summary Summarise(const std::vector<PlayResult>& results, const TableSummary& tables,
                  const std::vector<std::string>& levels) {
    Summary s;
    s.levels = levels;
    for (const auto& st : tables.stages) {
        if (std::any_of(s.stages.begin(), s.stages.end(), [&](const StageInfo& x) { return x.id == st.id; }))
            continue;  // a repeated number plays its first row
        // Stages nobody played get no row, so neighbours in s.stages need not have consecutive
        // numbers.
        if (std::none_of(results.begin(), results.end(), [&](const PlayResult& r) { return r.stage == st.id; }))
            continue;
        s.stages.push_back(st);
    }
    s.stats.assign(s.stages.size(), std::vector<LevelStats>(levels.size()));
    // The map holds addresses inside s.stats, which therefore gets its full size first and must
    // not grow while the map is in use.
    std::map<std::pair<int, std::string>, LevelStats*> cell;
    for (size_t i = 0; i < s.stages.size(); ++i)
        for (size_t l = 0; l < levels.size(); ++l) cell[{s.stages[i].id, levels[l]}] = &s.stats[i][l];
    for (const auto& r : results) {
        // A play whose stage or level has no cell is left out of the summary.
        auto it = cell.find({r.stage, r.level});
        if (it == cell.end()) continue;
        LevelStats& st = *it->second;
        ++st.win.n;
        ++st.threeStars.n;
        st.win.k += r.won;
        // Three stars count only on a win, but the rate is over all plays: 10 plays with 6 wins, 3
        // of them with three stars, give 3 of 10.
        st.threeStars.k += r.won && r.stars == 3;
        if (r.won) ++st.wonWithStars[static_cast<size_t>(std::clamp(r.stars, 0, 3))];
        st.scores.push_back(r.score);
        st.endTemps.push_back(r.endTemp);
        if (!r.won) {
            ++st.causes[r.cause];
            if (r.culprit) ++st.culprits[r.culprit];
        }
        // A loss ranks below any win, then the lower score, then the lower run: a loss at 900 is
        // worse than a win at 200. The run settles ties, so the choice does not hang on the order
        // of the results.
        const bool worse = !st.worst || (st.worst->won && !r.won) ||
                           (st.worst->won == r.won &&
                            (r.score < st.worst->score || (r.score == st.worst->score && r.run < st.worst->run)));
        if (worse) st.worst = &r;
    }
    for (auto& row : s.stats)
        for (auto& st : row) {
            st.score = Mean(st.scores);
            st.endTemp = Mean(st.endTemps);
        }
    return s;
}

std::vector<KindBlame> BlameByKind(const std::vector<PlayResult>& results, const TableSummary& tables) {
    std::map<int, KindBlame> by;
    // Every kind in the table starts with an entry. Those neither present in a lost stage nor
    // blamed are dropped at the end.
    for (const auto& k : tables.kinds) by[k.id].kind = k.id;
    int losses = 0;
    for (const auto& r : results) {
        if (r.won || !r.culprit) continue;
        const StageInfo* st = tables.stage(r.stage);
        // Without a stage row or viruses there is no share to set the blame against, so such a
        // loss counts on neither side.
        if (!st || st->viruses <= 0) continue;
        ++losses;
        // Each loss adds the kind's share of that stage's viruses, and the division by `losses`
        // below makes it an average. One loss where a kind is 10 of 40 and one where it is 30 of
        // 40 give (0.25 + 0.75) / 2 = 0.5.
        for (auto [kind, count] : st->kinds) by[kind].exposure += static_cast<double>(count) / st->viruses;
        by[r.culprit].kind = r.culprit;
        ++by[r.culprit].blamed.k;
    }
    std::vector<KindBlame> out;
    for (auto& [id, b] : by) {
        b.blamed.n = losses;
        if (losses) b.exposure /= losses;
        if (b.exposure > 0 || b.blamed.k > 0) out.push_back(b);
    }
    // The most over-blamed kind comes first, and equal ratios go by kind number so that the order
    // is fixed.
    std::sort(out.begin(), out.end(), [](const KindBlame& a, const KindBlame& b) {
        return a.ratio() != b.ratio() ? a.ratio() > b.ratio() : a.kind < b.kind;
    });
    return out;
}

namespace {

// "31% [24-39]"
std::string RateText(const Rate& r, double z = 1.959964) {
    const Interval ci = r.interval(z);
    return Percent(r.p()) + " [" + std::to_string(static_cast<int>(std::lround(ci.lo * 100))) + "-" +
           std::to_string(static_cast<int>(std::lround(ci.hi * 100))) + "]";
}

// Below, above, inside or undecided against one target.
enum class Verdict { Inside, Below, Above, Undecided };
// Only an interval wholly outside a bound counts as a miss. Against "at least 0.5", 0.30-0.45 is
// Below, 0.41-0.55 is Undecided and 0.55-0.69 is Inside.
Verdict Against(const Target& t, const Rate& r) {
    const Interval ci = r.interval();
    if (t.atLeast && ci.hi < *t.atLeast) return Verdict::Below;
    if (t.atMost && ci.lo > *t.atMost) return Verdict::Above;
    const bool low = t.atLeast && ci.lo < *t.atLeast, high = t.atMost && ci.hi > *t.atMost;
    return low || high ? Verdict::Undecided : Verdict::Inside;
}

}  // namespace

bool TargetsDecided(const TargetSet& targets, int stage, const std::string& level, const Rate& win,
                    const Rate& threeStars) {
    // A cell that no target covers counts as decided.
    for (const Target* t : targets.covering(stage, level))
        if (Against(*t, t->measure == Measure::Win ? win : threeStars) == Verdict::Undecided) return false;
    return true;
}

std::function<bool(int, int, int, const std::vector<PlayResult>&)> UndecidedAgainst(
    const TargetSet& targets, const std::vector<std::string>& levels) {
    // `levels` is copied but `targets` is held by reference, so the set must outlive the returned
    // function. `level` is a position in `levels`.
    return [&targets, levels](int, int stage, int level, const std::vector<PlayResult>& plays) {
        Rate win, three;
        for (const auto& p : plays) {
            ++win.n;
            ++three.n;
            win.k += p.won;
            // Counted the same way as in Summarise, so that this test and the later judgement
            // agree on the same plays.
            three.k += p.won && p.stars == 3;
        }
        return !TargetsDecided(targets, stage, levels[static_cast<size_t>(level)], win, three);
    };
}

Judgement Judge(const Summary& s, const std::vector<PlayResult>& results, const TableSummary& tables,
                const TargetSet& targets) {
    Judgement j;
    // Plays that never ended are a fault of the game, whatever the tables.
    std::map<int, int> stuck;
    // Taken from the results directly, so one finding per stage covers all its levels.
    for (const auto& r : results)
        if (r.cause == "timeout") ++stuck[r.stage];
    for (auto [stage, n] : stuck)
        j.findings.push_back({"stuck:" + std::to_string(stage),
                              "Stage " + std::to_string(stage) + ": " + std::to_string(n) +
                                  " play(s) never ended (stopped after ten minutes).",
                              stage, "", nullptr});

    for (size_t i = 0; i < s.stages.size(); ++i)
        for (size_t l = 0; l < s.levels.size(); ++l) {
            const LevelStats& st = s.stats[i][l];
            // The interval of an empty cell is 0 to 1, which would list its targets as undecided.
            if (!st.plays()) continue;
            const int id = s.stages[i].id;
            for (const Target* t : targets.covering(id, s.levels[l])) {
                const Rate& r = st.rate(t->measure);
                const std::string what = "Stage " + std::to_string(id) + ": " + s.levels[l] + " " +
                                         MeasureVerb(t->measure) + " " + RateText(r) + " of " + std::to_string(r.n) +
                                         " plays, " + t->describe();
                switch (Against(*t, r)) {
                    case Verdict::Below:
                    case Verdict::Above: {
                        const bool below = Against(*t, r) == Verdict::Below;
                        // The key names the direction but no figures, so it stays the same when
                        // another seed misses the target on the same side.
                        j.findings.push_back({std::string("target:") + std::to_string(id) + ":" + s.levels[l] + ":" +
                                                  MeasureName(t->measure) + (below ? ":below" : ":above"),
                                              what + (below ? " (below it)." : " (above it)."), id, s.levels[l],
                                              st.worst});
                        break;
                    }
                    case Verdict::Undecided:
                        j.undecided.push_back(what + ".");
                        break;
                    case Verdict::Inside:
                        break;
                }
            }
        }

    // One stage against the one before, for every level: a dip or a wall.
    const int comparisons = static_cast<int>(s.levels.size() * (s.stages.size() > 0 ? s.stages.size() - 1 : 0));
    const double z = NormalQuantile(0.95, comparisons);
    constexpr double kWall = 0.25;    // a quarter of the players lost in one step
    constexpr double kEasier = 0.05;  // less is not worth a designer's look
    for (size_t l = 0; l < s.levels.size(); ++l)
        for (size_t i = 1; i < s.stages.size(); ++i) {
            const LevelStats &now = s.stats[i][l], &before = s.stats[i - 1][l];
            if (!now.plays() || !before.plays()) continue;
            // This stage minus the one before, so above 0 means easier. The whole interval has to
            // pass the threshold: 0.08 to 0.30 is reported as easier, -0.50 to -0.30 as a wall,
            // and -0.40 to -0.10 not at all.
            const Interval d = Difference(now.win, before.win, z);
            const std::string stage = std::to_string(s.stages[i].id), prev = std::to_string(s.stages[i - 1].id);
            const std::string figures =
                " (" + s.levels[l] + " wins " + RateText(now.win) + " after " + RateText(before.win) + ").";
            if (d.lo > kEasier)
                j.findings.push_back({"easier:" + stage + ":" + s.levels[l],
                                      "Stage " + stage + " is easier than stage " + prev + figures, s.stages[i].id,
                                      s.levels[l], nullptr});
            else if (d.hi < -kWall)
                j.findings.push_back({"wall:" + stage + ":" + s.levels[l],
                                      "Stage " + stage + " is a wall after stage " + prev + figures, s.stages[i].id,
                                      s.levels[l], now.worst});
        }

    // A kind blamed far more often than it is there to blame.
    j.kinds = BlameByKind(results, tables);
    const double zk = NormalQuantile(0.95, static_cast<int>(std::max<size_t>(1, j.kinds.size())));
    constexpr double kOutOfProportion = 2;
    for (const KindBlame& k : j.kinds) {
        // Even the low end of the blame must reach twice the exposure: a kind making up 0.1 of the
        // viruses needs a low end of at least 0.2. The 5 % is shared over the kinds here, so `zk`
        // is wider than the z behind the interval printed in the text.
        if (k.exposure <= 0 || k.blamed.interval(zk).lo < kOutOfProportion * k.exposure) continue;
        const PlayResult* example = nullptr;
        // The example is the lowest-scoring loss blamed on the kind, the first one on equal
        // scores.
        for (const auto& r : results)
            if (!r.won && r.culprit == k.kind && (!example || r.score < example->score)) example = &r;
        j.findings.push_back({"kind:" + std::to_string(k.kind),
                              tables.kindName(k.kind) + " (virus " + std::to_string(k.kind) + ") is blamed for " +
                                  RateText(k.blamed) + " of the " + std::to_string(k.blamed.n) +
                                  " losses while making " + Percent(k.exposure) + " of the viruses of those stages (" +
                                  Fmt(k.ratio(), 1) + " times its share).",
                              0, "", example});
    }
    return j;
}

}  // namespace Quellora::balance
