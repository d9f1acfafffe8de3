// The report's front page and its raw figures.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "BalanceText.h"
#include "Report.h"
#include "Svg.h"

namespace fs = std::filesystem;

namespace Quellora::balance {

// Leaves the body open, so each page built on it must add its own closing body and html tags. The
// class names off, close and ok are the ones TargetClass returns, and the comparison page uses off
// as well; rename them together.
std::string PageHead(const std::string& title) {
    return "<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>" + HtmlEscape(title) +
           "</title>\n<style>body{font-family:sans-serif;max-width:1000px;margin:2em auto;color:#222}"
           "table{border-collapse:collapse;margin:.5em 0}td,th{border:1px solid #ccc;padding:2px 6px;"
           "text-align:right}th{background:#f4f4f4}td.l,th.l{text-align:left}.off{background:#fbd6cf}"
           ".close{background:#fff2c6}.ok{background:#e2f4e2}code{font-size:90%}small{color:#666}"
           "li{margin:.25em 0}</style></head><body>\n<h1>" +
           HtmlEscape(title) + "</h1>\n";
}

// Returns markup, so it must not be escaped again. A rate of 0.823 with an interval of 0.747 to
// 0.881 reads 82% followed by [75-88] in small type.
std::string RateCell(const Rate& r) {
    const Interval ci = r.interval();
    return Percent(r.p()) + " <small>[" + std::to_string(static_cast<int>(std::lround(ci.lo * 100))) + "-" +
           std::to_string(static_cast<int>(std::lround(ci.hi * 100))) + "]</small>";
}

// The links made from this name are relative, so the stage pages have to lie beside index.html.
std::string StagePageName(int stage) { return "stage-" + std::to_string(stage) + ".html"; }

// Replaces a page of the same name; the folder must already exist.
bool WritePage(const std::string& folder, const std::string& name, const std::string& html, std::string& error) {
    const fs::path path = fs::path(folder) / name;
    std::ofstream page(path);
    page << html;
    // Closed before the check, because buffered text may reach the disk only now and a full disk
    // would otherwise go unnoticed. A file that could not be opened fails the same check.
    page.close();
    if (!page) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

// Shows what a report was made from, so that its run can be repeated. The pointers in `tables`
// must not be null. `targets` may be, and its row is then left out, as on the comparison page.
std::string ProvenanceHtml(const Provenance& p, const std::vector<const TableSummary*>& tables,
                           const TargetSet* targets, size_t plays) {
    std::ostringstream o;
    o << "<h2>Made from</h2>\n<table><tr><th class=\"l\">program</th><td class=\"l\">quellora-balance "
      << HtmlEscape(p.version) << "</td></tr>\n<tr><th class=\"l\">command</th><td class=\"l\"><code>"
      << HtmlEscape(p.command) << "</code></td></tr>\n";
    // With a single set of tables the rows carry no side letter; with two, the first is A and the
    // second B.
    for (size_t i = 0; i < tables.size(); ++i) {
        const std::string side = tables.size() > 1 ? std::string(i == 0 ? "A " : "B ") : "";
        // The loop goes over addresses, so comparing the pointer with that of the stage table is
        // enough to pick the label.
        for (const TableFile* f : {&tables[i]->stagesFile, &tables[i]->virusesFile})
            o << "<tr><th class=\"l\">" << side << (f == &tables[i]->stagesFile ? "stage table" : "virus table")
              << "</th><td class=\"l\">" << HtmlEscape(f->source) << "<br><small>sha256 " << f->sha256
              << "</small></td></tr>\n";
    }
    if (targets)
        o << "<tr><th class=\"l\">targets</th><td class=\"l\">" << HtmlEscape(targets->source) << "<br><small>sha256 "
          << targets->sha256 << "</small></td></tr>\n";
    std::string levels;
    for (auto& l : p.levels) levels += (levels.empty() ? "" : ", ") + l;
    o << "<tr><th class=\"l\">seed</th><td class=\"l\">" << p.seed << "</td></tr>\n<tr><th class=\"l\">levels</th><td "
      << "class=\"l\">" << HtmlEscape(levels) << "</td></tr>\n<tr><th class=\"l\">runs</th><td class=\"l\">";
    // A fixed count switches the adaptive rule off, so only one of the two texts applies. With the
    // defaults of RunRule the second one speaks of 40 plays to start with, a width of 16% and at
    // most 1600.
    if (p.rule.fixedRuns > 0)
        o << p.rule.fixedRuns << " per stage and level";
    else
        o << "per stage and level from " << p.rule.minRuns << ", doubled until the 95% intervals of its win and "
          << "three-star rates are narrower than " << Percent(p.rule.width)
          << " and settled against their targets, at most " << p.rule.maxRuns;
    o << "; " << plays << " plays in all</td></tr>\n</table>\n";
    return o.str();
}

namespace {

// Writes one row per play to plays.csv and one per stage and level to summary.csv, replacing both
// files if they exist.
bool WriteCsvs(const fs::path& folder, const ReportInput& in, std::string& error) {
    std::ofstream csv(folder / "plays.csv");
    csv << CsvHeader() << '\n';
    for (auto& r : in.results) csv << CsvLine(r, in.tables) << '\n';
    std::ofstream sum(folder / "summary.csv");
    // The column names must stay in the order in which the loop below writes the values; a new
    // column needs a change in both places.
    sum << "stage,level,plays,win_rate,win_low,win_high,three_star_rate,three_star_low,three_star_high,mean_score,"
           "mean_end_temp,pass,one_star,two_star,three_star\n";
    const Summary& s = in.summary;
    // The statistics are indexed by position, stage first and then level, in step with `stages`
    // and `levels`.
    for (size_t i = 0; i < s.stages.size(); ++i)
        for (size_t l = 0; l < s.levels.size(); ++l) {
            const LevelStats& st = s.stats[i][l];
            const StageInfo& sg = s.stages[i];
            const Interval w = st.win.interval(), t = st.threeStars.interval();
            // Rates and their limits are written as fractions with three decimals, such as 0.825,
            // unlike the percentages of the pages.
            sum << sg.id << ',' << s.levels[l] << ',' << st.plays() << ',' << Fmt(st.win.p()) << ',' << Fmt(w.lo) << ','
                << Fmt(w.hi) << ',' << Fmt(st.threeStars.p()) << ',' << Fmt(t.lo) << ',' << Fmt(t.hi) << ','
                << Fmt(st.score.mean, 1) << ',' << Fmt(st.endTemp.mean, 2) << ',' << sg.pass << ',' << sg.one << ','
                << sg.two << ',' << sg.three << '\n';
        }
    // Both files are closed before either is checked, so a write that fails only on flushing is
    // reported too.
    csv.close();
    sum.close();
    if (!csv || !sum) {
        error = "cannot write the CSV files in " + folder.string();
        return false;
    }
    return true;
}

// Rate curves over the stages, one per level, with error bars and the targets shaded.
std::string RateChart(const ReportInput& in, Measure m, const std::string& title) {
    const Summary& s = in.summary;
    // Half a stage of margin on each side keeps the outer points off the frame: stages 1 to 30
    // give an axis from 0.5 to 30.5. There must be at least one stage, as front and back of an
    // empty vector are undefined; WriteReport checks this before it draws.
    const double first = s.stages.front().id - 0.5, last = s.stages.back().id + 0.5;
    Chart c(title, first, last, 0, 1.0);
    c.labels("stage", m == Measure::Win ? "plays won" : "plays won with 3 stars");
    // With more than 20 stages the step between ticks is 2, which keeps the labels apart.
    c.ticks(s.stages.size() > 20 ? 2 : 1, 0.2, true);
    for (size_t l = 0; l < s.levels.size(); ++l) {
        for (const Target& t : in.targets.targets) {
            if (t.level != s.levels[l] || t.measure != m) continue;
            // A last stage of 0 means the target has no end, and its band runs to the edge of the
            // chart. A target for stages 5 to 10 is shaded from 4.5 to 10.5.
            const double to = t.lastStage ? t.lastStage + 0.5 : last;
            // A missing bound falls back to the end of the scale, so a target of at least 0.6
            // shades 0.6 to 1. The min keeps a target that goes on past the last stage inside the
            // chart.
            c.band(t.firstStage - 0.5, std::min(to, last), t.atLeast.value_or(0), t.atMost.value_or(1), LevelColour(l));
        }
        std::vector<Chart::Point> pts;
        for (size_t i = 0; i < s.stages.size(); ++i) {
            const Rate& r = s.stats[i][l].rate(m);
            // A stage without plays has no rate, so it gets no point rather than one at 0.
            if (!r.n) continue;
            const Interval ci = r.interval();
            pts.push_back({static_cast<double>(s.stages[i].id), r.p(), ci.lo, ci.hi});
        }
        c.series(pts, LevelColour(l), s.levels[l]);
    }
    return c.svg();
}

// Needs at least one stage, like RateChart. The scale is fixed and not fitted to the data, so the
// charts of two reports can be compared by eye.
std::string TempChart(const Summary& s) {
    const double first = s.stages.front().id - 0.5, last = s.stages.back().id + 0.5;
    Chart c("Temperature at the end (mean, 95% interval)", first, last, 36.8, 39.6);
    c.labels("stage", "degrees");
    c.ticks(s.stages.size() > 20 ? 2 : 1, 0.4, false);
    c.hline(39, "#c00", "fever 39");
    for (size_t l = 0; l < s.levels.size(); ++l) {
        std::vector<Chart::Point> pts;
        for (size_t i = 0; i < s.stages.size(); ++i) {
            const LevelStats& st = s.stats[i][l];
            if (!st.plays()) continue;
            pts.push_back({static_cast<double>(s.stages[i].id), st.endTemp.mean, st.endTemp.ci.lo, st.endTemp.ci.hi});
        }
        c.series(pts, LevelColour(l), s.levels[l]);
    }
    return c.svg();
}

// The cell's colour: outside a target, not yet settled, or inside all of them.
const char* TargetClass(const TargetSet& targets, int stage, const std::string& level, const LevelStats& st,
                        Measure m) {
    // The whole interval is judged, not the rate alone. For a target of at least 0.60, an interval
    // of 0.45 to 0.55 gives off, 0.55 to 0.70 gives close, and 0.62 to 0.75 passes.
    bool any = false;
    for (const Target* t : targets.covering(stage, level)) {
        if (t->measure != m) continue;
        any = true;
        const Interval ci = st.rate(m).interval();
        // Tested before close, since an interval wholly outside a bound would pass that test as
        // well. The first target that is not fully met decides the colour, and later ones are not
        // looked at.
        if ((t->atLeast && ci.hi < *t->atLeast) || (t->atMost && ci.lo > *t->atMost)) return "off";
        if ((t->atLeast && ci.lo < *t->atLeast) || (t->atMost && ci.hi > *t->atMost)) return "close";
    }
    // Without a target for this measure the class stays empty and the cell has no colour, so green
    // always means that a target was checked.
    return any ? "ok" : "";
}

}  // namespace

// Makes the folder, then writes the CSV files, index.html and one page per stage, in that order.
// It stops at the first failure with `error` set and leaves what was already written in place.
bool WriteReport(const std::string& folderName, const ReportInput& in, std::string& error) {
    const fs::path folder(folderName);
    std::error_code ec;
    fs::create_directories(folder, ec);
    // A folder that already exists is no error, so a report can be written over an earlier one.
    if (ec) {
        error = "cannot make " + folder.string() + ": " + ec.message();
        return false;
    }
    if (!WriteCsvs(folder, in, error)) return false;
    const Summary& s = in.summary;
    std::ostringstream html;
    html << PageHead("Quellora balance report");
    html << "<h2>Findings</h2>\n";
    if (in.judgement.findings.empty()) html << "<p>None: every target is met and no stage stands out.</p>\n";
    html << "<ul>\n";
    for (const Finding& f : in.judgement.findings) {
        html << "<li>" << HtmlEscape(f.text);
        // Stage 0 marks a finding that belongs to no single stage, so there is no page to link to.
        if (f.stage) html << " <a href=\"" << StagePageName(f.stage) << "\">stage page</a>";
        // The replay link is optional three times over: the finding may have no example, the
        // caller may give no `replayOf`, and that function may return an empty link.
        if (f.example && in.replayOf) {
            const std::string link = in.replayOf(*f.example);
            if (!link.empty())
                html << " <a href=\"" << HtmlEscape(link) << "\">replay of the worst play</a> (stage "
                     << f.example->stage << ", " << HtmlEscape(f.example->level) << ", run " << f.example->run << ")";
        }
        html << "</li>\n";
    }
    html << "</ul>\n";
    if (!in.judgement.undecided.empty()) {
        html << "<h3>Too close to call</h3>\n<p>The interval still straddles the target after "
             << in.provenance.rule.maxRuns << " plays; the rate lies near it.</p>\n<ul>\n";
        for (auto& u : in.judgement.undecided) html << "<li>" << HtmlEscape(u) << "</li>\n";
        html << "</ul>\n";
    }
    // The thresholds in this text are written out by hand, so it has to be changed along with the
    // rules that make the findings. The count is levels times neighbouring pairs of stages: 3
    // levels and 30 stages give 87. Without the check for no stages, the unsigned size minus 1
    // would wrap to a huge number.
    html << "<p>Every rate is given with its 95% interval (Wilson's), in brackets and as error bars. A target "
            "finding needs the whole interval outside the target; a stage easier than the one before (by 5 points or "
            "more), or a "
            "wall after it (a quarter of the plays lost in one step), needs the interval of the difference beyond "
            "that, with the 5% shared out over all "
         << s.levels.size() * (s.stages.empty() ? 0 : s.stages.size() - 1)
         << " such comparisons; a kind is named when even its interval's low end is blamed for twice its share of "
            "the viruses.</p>\n";
    // The check for stages is what the chart functions rely on when they take the first and last
    // one.
    if (in.plots && !s.stages.empty()) {
        html << "<h2>Curves</h2>\n<p>Shaded: the targets of each level.</p>\n"
             << RateChart(in, Measure::Win, "Win rate per stage and level") << "\n"
             << RateChart(in, Measure::ThreeStars, "Three-star rate per stage and level") << "\n"
             << TempChart(s) << "\n";
    }
    html << "<h2>Per stage</h2>\n<p>Red: outside a target; yellow: not yet settled; green: inside every target. "
            "Each stage's page shows its scores against the marks, temperatures, causes of loss and culprits.</p>\n"
            "<table><tr><th>stage</th><th>pass / 1 / 2 / 3 stars</th>";
    // Four headings per level, matched by the four cells each level adds to a row below.
    for (auto& l : s.levels)
        html << "<th>" << HtmlEscape(l) << " won</th><th>3 stars</th><th>end &deg;</th><th>plays</th>";
    html << "</tr>\n";
    for (size_t i = 0; i < s.stages.size(); ++i) {
        const StageInfo& sg = s.stages[i];
        html << "<tr><td><a href=\"" << StagePageName(sg.id) << "\">" << sg.id << "</a></td><td>" << sg.pass << " / "
             << sg.one << " / " << sg.two << " / " << sg.three << "</td>";
        for (size_t l = 0; l < s.levels.size(); ++l) {
            const LevelStats& st = s.stats[i][l];
            html << "<td class=\"" << TargetClass(in.targets, sg.id, s.levels[l], st, Measure::Win) << "\">"
                 << RateCell(st.win) << "</td><td class=\""
                 << TargetClass(in.targets, sg.id, s.levels[l], st, Measure::ThreeStars) << "\">"
                 << RateCell(st.threeStars) << "</td><td>" << Fmt(st.endTemp.mean, 2) << "</td><td>" << st.plays()
                 << "</td>";
        }
        html << "</tr>\n";
    }
    html << "</table>\n<h2>Who is blamed for the losses</h2>\n<p>A lost play is blamed on one kind: the one that "
            "raised the temperature most, left the most points uncut, or was cut and ended the play. Its share of "
            "the blame is set against its share of the viruses of the stages lost.</p>\n<table><tr><th "
            "class=\"l\">kind</th><th>blamed</th><th>share of the viruses</th><th>times its share</th></tr>\n";
    for (const KindBlame& k : in.judgement.kinds)
        html << "<tr><td class=\"l\">" << HtmlEscape(in.tables.kindName(k.kind)) << " (" << k.kind << ")</td><td>"
             << k.blamed.k << " = " << RateCell(k.blamed) << "</td><td>" << Percent(k.exposure) << "</td><td>"
             << Fmt(k.ratio(), 2) << "</td></tr>\n";
    // One set of tables is passed, so the rows have no A or B, and the number of plays is that of
    // the rows in plays.csv.
    html << "</table>\n"
         << ProvenanceHtml(in.provenance, {&in.tables}, &in.targets, in.results.size())
         << "<p>Raw figures: <a href=\"plays.csv\">plays.csv</a> (every play), <a href=\"summary.csv\">summary.csv</a> "
            "(per stage and level).</p>\n</body></html>\n";
    // The front page comes first, so if a stage page fails its links may lead to pages that were
    // not written.
    if (!WritePage(folderName, "index.html", html.str(), error)) return false;
    for (size_t i = 0; i < s.stages.size(); ++i)
        if (!WriteStagePage(folderName, in, i, error)) return false;
    return true;
}

}  // namespace Quellora::balance
