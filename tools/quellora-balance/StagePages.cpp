// A page per stage: what its plays scored against the marks, how hot they ended,
// why they were lost and which kinds are to blame.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "BalanceText.h"
#include "Report.h"
#include "Svg.h"

namespace Quellora::balance {

namespace {

// Shares of plays per bin, `bins` bins from `from` to `to`.
std::vector<std::pair<double, double>> Histogram(const std::vector<float>& values, double from, double to, int bins) {
    // The result holds one pair per bin: its left edge and the share of all values in it. From 37
    // to 39.6 in 26 bins, w is 0.1, so 37.25 lies 2.5 widths in and counts for bin 2, which starts
    // at 37.2.
    std::vector<std::pair<double, double>> out;
    const double w = (to - from) / bins;
    std::vector<int> counts(static_cast<size_t>(bins), 0);
    for (float v : values) {
        // A value equal to `to` gives index `bins`, one past the end, so the clamp puts it in the
        // last bin. Values beyond either end are counted in the outermost bin too, which keeps the
        // shares adding up to 1.
        const int b = std::clamp(static_cast<int>(std::floor((v - from) / w)), 0, bins - 1);
        ++counts[static_cast<size_t>(b)];
    }
    // Empty bins are returned as well, so the result has `bins` entries whatever the input.
    // Without values the share is 0 instead of 0 / 0.
    for (int b = 0; b < bins; ++b)
        out.emplace_back(from + b * w, values.empty() ? 0
                                                      : static_cast<double>(counts[static_cast<size_t>(b)]) /
                                                            static_cast<double>(values.size()));
    return out;
}

double Highest(const std::vector<std::pair<double, double>>& bins) {
    double h = 0;
    for (auto& b : bins) h = std::max(h, b.second);
    return h;
}

std::string ScoreChart(const ReportInput& in, size_t i) {
    const Summary& s = in.summary;
    const StageInfo& sg = s.stages[i];
    double best = 0;
    // The score for every virus of the stage, as far as the table knows their kinds: 10 of a kind
    // worth 5 and 4 of one worth 20 make 130.
    for (auto [kind, count] : sg.kinds)
        for (const auto& k : in.tables.kinds)
            if (k.id == kind) best += static_cast<double>(k.score) * count;
    // The axis has to hold the full score, the 3-star mark and the highest score played. The 1.0
    // keeps the bin width above 0 when all of these are 0.
    double top = std::max({best, static_cast<double>(sg.three), 1.0});
    for (const auto& st : s.stats[i])
        for (float v : st.scores) top = std::max(top, static_cast<double>(v));
    // With this headroom the highest possible value lies 30 / 1.04 = 28.8 bins in, clear of the
    // right edge.
    top *= 1.04;
    constexpr int kBins = 30;
    std::vector<std::vector<std::pair<double, double>>> hist;
    double high = 0.05;
    // One histogram per level, in the order of s.levels, because the drawing loop below pairs
    // hist[l] with s.levels[l]. All share the same bins, so their bars line up.
    for (const auto& st : s.stats[i]) {
        hist.push_back(Histogram(st.scores, 0, top, kBins));
        high = std::max(high, Highest(hist.back()));
    }
    // The height is rounded up to the next tenth to end on a grid line: 0.23 gives 0.3. The 0.05
    // that `high` starts from gives 0.1, so a stage with low or no bars still has an axis.
    Chart c("Scores against the marks", 0, top, 0, std::ceil(high * 10) / 10);
    c.labels("score", "share of plays");
    // About ten steps, rounded to a multiple of 10: a top of 1040 gives 104, then 100. A top of 40
    // would round to 0, and Chart::svg divides by the step, hence the minimum of 10.
    c.ticks(std::max(10.0, std::round(top / 10 / 10) * 10), 0.1, true);
    // The levels stand side by side within each bin. With four levels, the second starts a quarter
    // of the way in and is a quarter of the bin wide.
    const double n = static_cast<double>(s.levels.size());
    for (size_t l = 0; l < s.levels.size(); ++l)
        c.bars(hist[l], top / kBins, LevelColour(l), s.levels[l], static_cast<double>(l) / n, 1 / n);
    c.vline(sg.pass, "#c00", "pass " + std::to_string(sg.pass));
    c.vline(sg.one, "#888", "1*");
    c.vline(sg.two, "#666", "2*");
    c.vline(sg.three, "#333", "3* " + std::to_string(sg.three));
    return c.svg();
}

std::string TempChart(const Summary& s, size_t i) {
    // The range is fixed, so the temperature axis is the same on every stage's page. Each bin is
    // 0.1 degrees wide, and ends outside the range are counted in the first or last bin.
    constexpr double kFrom = 37, kTo = 39.6;
    constexpr int kBins = 26;
    std::vector<std::vector<std::pair<double, double>>> hist;
    double high = 0.05;
    for (const auto& st : s.stats[i]) {
        hist.push_back(Histogram(st.endTemps, kFrom, kTo, kBins));
        high = std::max(high, Highest(hist.back()));
    }
    Chart c("Temperature at the end", kFrom, kTo, 0, std::ceil(high * 10) / 10, 880, 240);
    c.labels("degrees", "share of plays");
    c.ticks(0.2, 0.1, true);
    const double n = static_cast<double>(s.levels.size());
    for (size_t l = 0; l < s.levels.size(); ++l)
        c.bars(hist[l], (kTo - kFrom) / kBins, LevelColour(l), s.levels[l], static_cast<double>(l) / n, 1 / n);
    c.vline(39, "#c00", "lost at 39");
    return c.svg();
}

}  // namespace

// `i` is a position in summary.stages, not a stage number, and must be in range, as it also picks
// the row of summary.stats. The page is built in memory and written in one go at the end, so a
// failure comes only from WritePage.
bool WriteStagePage(const std::string& folderName, const ReportInput& in, size_t i, std::string& error) {
    const Summary& s = in.summary;
    const StageInfo& sg = s.stages[i];
    std::ostringstream html;
    html << PageHead("Stage " + std::to_string(sg.id)) << "<p><a href=\"index.html\">back to the report</a>";
    // The neighbours are those in the summary, which leaves out stages without plays: if only 3
    // and 5 were played, the page of 5 links back to 3.
    if (i > 0)
        html << " &middot; <a href=\"" << StagePageName(s.stages[i - 1].id) << "\">stage " << s.stages[i - 1].id
             << "</a>";
    if (i + 1 < s.stages.size())
        html << " &middot; <a href=\"" << StagePageName(s.stages[i + 1].id) << "\">stage " << s.stages[i + 1].id
             << "</a>";
    html << "</p>\n<p>Target shown " << sg.maxPoint << "; pass " << sg.pass << ", 1 star " << sg.one << ", 2 stars "
         << sg.two << ", 3 stars " << sg.three << ". " << sg.viruses << " viruses: ";
    for (size_t k = 0; k < sg.kinds.size(); ++k)
        html << (k ? ", " : "") << sg.kinds[k].second << " " << HtmlEscape(in.tables.kindName(sg.kinds[k].first));
    html << ".</p>\n";

    // Findings about no single stage, such as those on a kind, carry stage 0 and so do not match a
    // stage numbered from 1.
    for (const Finding& f : in.judgement.findings)
        if (f.stage == sg.id) html << "<p class=\"off\">" << HtmlEscape(f.text) << "</p>\n";

    html << "<table><tr><th class=\"l\">level</th><th>plays</th><th>won</th><th>3 stars</th><th>won with 0 / 1 / 2 / 3 "
            "stars</th><th>mean score</th><th>end &deg;</th><th class=\"l\">targets</th><th class=\"l\">worst "
            "play</th></tr>\n";
    for (size_t l = 0; l < s.levels.size(); ++l) {
        const LevelStats& st = s.stats[i][l];
        html << "<tr><td class=\"l\">" << HtmlEscape(s.levels[l]) << "</td><td>" << st.plays() << "</td><td>"
             << RateCell(st.win) << "</td><td>" << RateCell(st.threeStars) << "</td><td>" << st.wonWithStars[0] << " / "
             << st.wonWithStars[1] << " / " << st.wonWithStars[2] << " / " << st.wonWithStars[3] << "</td><td>"
             << Fmt(st.score.mean, 1) << " <small>[" << Fmt(st.score.ci.lo, 1) << "-" << Fmt(st.score.ci.hi, 1)
             << "]</small></td><td>" << Fmt(st.endTemp.mean, 2) << "</td><td class=\"l\">";
        std::string targets;
        for (const Target* t : in.targets.covering(sg.id, s.levels[l]))
            targets += (targets.empty() ? "" : "; ") + std::string(MeasureName(t->measure)) + " " + t->describe();
        html << HtmlEscape(targets) << "</td><td class=\"l\">";
        // `worst` is null for a level that has no plays here, and the cell then stays blank.
        if (st.worst) {
            html << "run " << st.worst->run << ", seed " << st.worst->seed << ", score " << Fmt(st.worst->score, 0);
            // An unset std::function throws when called, so a missing `replayOf` is treated like
            // an empty link.
            const std::string link = in.replayOf ? in.replayOf(*st.worst) : "";
            if (!link.empty()) html << " <a href=\"" << HtmlEscape(link) << "\">replay</a>";
        }
        html << "</td></tr>\n";
    }
    html << "</table>\n";
    if (in.plots) html << ScoreChart(in, i) << TempChart(s, i);

    html << "<h2>Why plays were lost</h2>\n<table><tr><th class=\"l\">level</th><th>losses</th><th>temperature</th>"
            "<th>score under the pass mark</th><th>game-over kind cut</th><th>never ended</th></tr>\n";
    for (size_t l = 0; l < s.levels.size(); ++l) {
        const LevelStats& st = s.stats[i][l];
        const int losses = st.win.n - st.win.k;
        // A cause that never occurred has no entry in the map and counts as 0. The share is of
        // this level's losses, 3 of 12 being 0.25, and is left out when there are none. A loss
        // with some other cause shows only in the losses column, so the four columns may add up to
        // less.
        auto cause = [&](const char* c) {
            auto it = st.causes.find(c);
            const int n = it == st.causes.end() ? 0 : it->second;
            return std::to_string(n) +
                   (losses ? " <small>(" + Percent(static_cast<double>(n) / losses) + ")</small>" : std::string());
        };
        html << "<tr><td class=\"l\">" << HtmlEscape(s.levels[l]) << "</td><td>" << losses << "</td><td>"
             << cause("temperature") << "</td><td>" << cause("score") << "</td><td>" << cause("game_over")
             << "</td><td>" << cause("timeout") << "</td></tr>\n";
    }
    html << "</table>\n<h2>Culprits, for how often each kind appears</h2>\n<p>Each lost play is blamed on one kind. "
            "&ldquo;Times its share&rdquo; is its share of the blame over its share of the stage's viruses: 1 is "
            "what chance alone would give.</p>\n<table><tr><th class=\"l\">kind</th><th>share of the viruses</th>";
    for (auto& l : s.levels) html << "<th>" << HtmlEscape(l) << " blamed</th>";
    html << "<th>all levels: share of the blame</th><th>times its share</th></tr>\n";
    // The total takes in blame on kinds that are not in the stage's list too, so the shares in the
    // rows can add up to less than 100 %. Losses without a culprit are not in it.
    int blamedAll = 0;
    for (const auto& st : s.stats[i])
        for (auto& [kind, n] : st.culprits) blamedAll += n;
    for (auto [kind, count] : sg.kinds) {
        // For example, a kind with 10 of 40 viruses has a share of 0.25. Blamed for 6 of 12
        // losses, its share of the blame is 0.5, which is 2 times its share.
        const double share = sg.viruses ? static_cast<double>(count) / sg.viruses : 0;
        int blamed = 0;
        html << "<tr><td class=\"l\">" << HtmlEscape(in.tables.kindName(kind)) << " (" << kind << ")</td><td>"
             << Percent(share) << "</td>";
        // One cell per level, in the order of the header, while `blamed` gathers the row's total.
        for (const auto& st : s.stats[i]) {
            auto it = st.culprits.find(kind);
            const int n = it == st.culprits.end() ? 0 : it->second;
            blamed += n;
            html << "<td>" << n << "</td>";
        }
        // With nothing blamed on the stage there is no share to speak of, so both cells show a
        // dash instead of a 0 that would read as a result.
        const double blame = blamedAll ? static_cast<double>(blamed) / blamedAll : 0;
        html << "<td>" << (blamedAll ? Percent(blame) : "-") << "</td><td>"
             << (blamedAll && share > 0 ? Fmt(blame / share, 2) : "-") << "</td></tr>\n";
    }
    html << "</table>\n</body></html>\n";
    return WritePage(folderName, StagePageName(sg.id), html.str(), error);
}

}  // namespace Quellora::balance
