/*
 * Sets the results of two versions of the tables side by side and tells changes that stand out
 * from chance. Compare pairs up the rates of both summaries and marks the real changes;
 * WriteComparison then turns that list into a page with sentences, a chart and a table. The page
 * is built from the same helpers as the single report, so both look alike. A change is always B
 * minus A, so a positive one means the rate went up in B.
 */
#include "Compare.h"

#include <cmath>
#include <sstream>

#include "BalanceText.h"
#include "Svg.h"

namespace Quellora::balance {

namespace {
// Rounds to whole points and shows the sign: 0.034 gives +3, -0.051 gives -5, and 0.004 gives a
// bare 0.
std::string Points(double d) {
    const long v = std::lround(d * 100);
    return (v > 0 ? "+" : "") + std::to_string(v);
}

// The counterpart of RateCell without markup, because the sentence it goes into is escaped later.
std::string RateText(const Rate& r) {
    const Interval ci = r.interval();
    return Percent(r.p()) + " [" + std::to_string(std::lround(ci.lo * 100)) + "-" +
           std::to_string(std::lround(ci.hi * 100)) + "]";
}
}  // namespace

// Stages are matched by id, and one found on only one side is dropped. Levels are matched by
// position and named after `a`, so both summaries must list them in the same order.
std::vector<Change> Compare(const Summary& a, const Summary& b) {
    std::vector<Change> out;
    for (size_t i = 0; i < a.stages.size(); ++i)
        for (size_t j = 0; j < b.stages.size(); ++j) {
            if (a.stages[i].id != b.stages[j].id) continue;
            for (size_t l = 0; l < a.levels.size() && l < b.levels.size(); ++l)
                for (Measure m : {Measure::Win, Measure::ThreeStars}) {
                    Change c;
                    c.stage = a.stages[i].id;
                    c.level = a.levels[l];
                    c.measure = m;
                    c.a = a.stats[i][l].rate(m);
                    c.b = b.stats[j][l].rate(m);
                    c.change = Difference(c.b, c.a);
                    out.push_back(c);
                }
        }
    // This needs the final number of changes, hence the second pass. With 30 stages, 3 levels and
    // 2 measures, 180 changes share the 5%. The max keeps the count at 1 or more when nothing
    // matched.
    const double z = NormalQuantile(0.95, static_cast<int>(std::max<size_t>(1, out.size())));
    for (Change& c : out) {
        // This interval only decides `real`; `change` keeps the plain 95% one. A change can
        // therefore show an interval clear of 0 and still not be called real.
        const Interval d = Difference(c.b, c.a, z);
        c.real = d.lo > 0 || d.hi < 0;
    }
    return out;
}

std::string Describe(const Change& c) {
    return "Stage " + std::to_string(c.stage) + ": " + c.level + " " + MeasureVerb(c.measure) + " " + RateText(c.b) +
           " instead of " + RateText(c.a) + " (" + Points(c.b.p() - c.a.p()) + " points [" + Points(c.change.lo) +
           " to " + Points(c.change.hi) + "]).";
}

// The folder must exist already, and the links expect the two reports in its subfolders a and b.
bool WriteComparison(const std::string& folderName, const ComparisonInput& in, std::string& error) {
    std::ostringstream html;
    html << PageHead("Quellora balance: B against A");
    html << "<p>The same plays (stage, level, run and seed) on both versions of the tables. A change is called "
            "real when its interval stays clear of 0 with the 5% shared out over all "
         << in.changes.size()
         << " changes compared. Each side's own report: <a href=\"a/index.html\">A</a>, <a "
            "href=\"b/index.html\">B</a>.</p>\n<h2>Real changes</h2>\n<ul>\n";
    size_t real = 0;
    for (const Change& c : in.changes)
        if (c.real) {
            ++real;
            html << "<li>" << HtmlEscape(Describe(c)) << "</li>\n";
        }
    html << "</ul>\n";
    if (!real) html << "<p>None: every difference is within what the dice give.</p>\n";
    if (in.plots && !in.changes.empty()) {
        // Looks for the smallest and largest id, so the changes need not be sorted by stage.
        int first = in.changes.front().stage, last = first;
        for (const Change& c : in.changes) {
            first = std::min(first, c.stage);
            last = std::max(last, c.stage);
        }
        Chart chart("Change in win rate, B - A (95% interval)", first - 0.5, last + 0.5, -1, 1);
        chart.labels("stage", "points");
        chart.ticks(last - first > 20 ? 2 : 1, 0.25, true);
        chart.hline(0, "#888", "no change");
        // Each level is shifted sideways by 0.12 of a stage so that error bars do not cover each
        // other: with three levels the shifts are -0.12, 0 and 0.12.
        for (size_t l = 0; l < in.a.levels.size(); ++l) {
            std::vector<Chart::Point> pts;
            for (const Change& c : in.changes)
                if (c.level == in.a.levels[l] && c.measure == Measure::Win)
                    pts.push_back(
                        {c.stage + (static_cast<double>(l) - 1) * 0.12, c.b.p() - c.a.p(), c.change.lo, c.change.hi});
            chart.series(pts, LevelColour(l), in.a.levels[l]);
        }
        html << chart.svg();
    }
    html << "<h2>Per stage and level</h2>\n<table><tr><th>stage</th><th class=\"l\">level</th><th class=\"l\">rate"
            "</th><th>A</th><th>B</th><th>change, points [95%]</th></tr>\n";
    // A real change gets the red of the off class, whether the rate rose or fell.
    for (const Change& c : in.changes)
        html << "<tr" << (c.real ? " class=\"off\"" : "") << "><td>" << c.stage << "</td><td class=\"l\">"
             << HtmlEscape(c.level) << "</td><td class=\"l\">" << MeasureName(c.measure) << "</td><td>" << RateCell(c.a)
             << "</td><td>" << RateCell(c.b) << "</td><td>" << Points(c.b.p() - c.a.p()) << " <small>["
             << Points(c.change.lo) << " to " << Points(c.change.hi) << "]</small>" << (c.real ? " real" : "")
             << "</td></tr>\n";
    // Two sets of tables give the rows their A and B; null leaves out the targets, which play no
    // part in a comparison.
    html << "</table>\n"
         << ProvenanceHtml(in.provenance, {&in.tablesA, &in.tablesB}, nullptr, in.plays) << "</body></html>\n";
    return WritePage(folderName, "index.html", html.str(), error);
}

}  // namespace Quellora::balance
