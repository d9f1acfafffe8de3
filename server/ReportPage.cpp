// The report folder: index.html, figures.csv and the plots, drawn by gnuplot.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/io/ReportFiles.h"
#include "server/Report.h"

namespace quellora_server {

namespace fs = std::filesystem;

namespace {

// Versions and cohorts come from players' devices: never markup.
using engine::HtmlEscape;

// For the HTML page: 1 of 3 gives "33.3%", and a zero whole gives "n/a" instead of a division by
// zero.
std::string percent(long long part, long long whole) {
    if (whole == 0) return "n/a";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f%%", 100.0 * part / whole);
    return buf;
}

// For data and table cells: 2 of 3 gives "0.667". With a zero whole the text is empty, which
// writeStageData turns into NaN and the CSV leaves as an empty field.
std::string ratio(long long part, long long whole) {
    if (whole == 0) return "";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(part) / whole);
    return buf;
}

// A group's name inside a data file's quoted header: gnuplot has no escape for a quote.
std::string plain(std::string s) {
    for (char& c : s)
        if (c == '"' || c == '\\') c = '\'';
    return s;
}

// One column per group, "all" first; gnuplot reads the titles from the header.
std::vector<std::string> groupOrder(const ReportFigures& f) {
    // The data columns, the plot script's column count and the tables all rely on this one order.
    // It names "all" without looking, so figures lacking that group would make the at() calls
    // below throw.
    std::vector<std::string> order = {"all"};
    for (const auto& [g, figures] : f.groups)
        if (g != "all") order.push_back(g);
    return order;
}

using StageValue = std::string (*)(const StageFigures&);

// Writes one tab-separated row for every stage from 1 to maxStage, even where a group has nothing.
// A stage 3 that 12 devices reached in the first group and none in the second becomes 3, 12, NaN,
// and gnuplot draws no point for the NaN.
void writeStageData(const ReportFigures& f, const std::string& path, StageValue value) {
    std::ofstream out(path);
    const auto order = groupOrder(f);
    out << "stage";
    for (const auto& g : order) out << '\t' << '"' << plain(g) << '"';
    out << '\n';
    for (int stage = 1; stage <= f.maxStage; ++stage) {
        out << stage;
        for (const auto& g : order) {
            const auto& stages = f.groups.at(g).stages;
            const auto it = stages.find(stage);
            const std::string v = it == stages.end() ? "" : value(it->second);
            out << '\t' << (v.empty() ? "NaN" : v);
        }
        out << '\n';
    }
}

// `file` is the base name shared by the .dat file, the .png picture and the page's image tag.
// `value` returns the empty text when there is no figure to draw.
struct Plot {
    const char* file;
    const char* title;
    const char* ylabel;
    StageValue value;
};

// The lambdas capture nothing, which is what lets them convert to the plain function pointer
// StageValue. The first two turn a count of 0 into the empty text, so the plot shows a gap and not
// a point at zero. Titles and labels land inside single quotes in the script, so an apostrophe in
// one would end the string early.
const Plot kPlots[] = {
    {"funnel", "Devices reaching each stage", "devices",
     [](const StageFigures& s) { return s.reached.empty() ? std::string() : std::to_string(s.reached.size()); }},
    {"quit", "Where players stopped (stage of their last quit)", "devices",
     [](const StageFigures& s) { return s.quits ? std::to_string(s.quits) : std::string(); }},
    {"winrate", "Win rate per stage", "wins / plays", [](const StageFigures& s) { return ratio(s.wins, s.plays); }},
    {"stars", "Stars per won play", "stars", [](const StageFigures& s) { return ratio(s.starsOfWins, s.wins); }},
};

bool hasReturn(const ReportFigures& f) { return f.groups.count("all") && f.groups.at("all").day1Eligible > 0; }

// The plots there are figures for.
std::vector<std::string> plotsOf(const ReportFigures& f) {
    // Decides which images the page shows and whether gnuplot runs at all, so its two conditions
    // must match those in writePlotScript. Otherwise the page would point at pictures that are
    // never drawn.
    std::vector<std::string> out;
    if (f.maxStage > 0)
        for (const auto& p : kPlots) out.push_back(p.file);
    if (hasReturn(f)) out.push_back("retention");
    return out;
}

void writePlotScript(const ReportFigures& f, const std::string& path) {
    std::ofstream gp(path);
    // One column for the stage plus one per group. Three groups make 4 columns, and the plot loop
    // then runs i from 2 to 4.
    const size_t columns = groupOrder(f).size() + 1;
    // noenhanced keeps an underscore in a cohort name such as vn_music from being drawn as a
    // subscript.
    gp << "set terminal pngcairo size 900,460 font 'sans,10'\nset grid\nset key below\n"
          "set datafile separator '\\t'\nset xlabel 'stage'\nset xtics 1\nset termoption noenhanced\n";
    for (const auto& p : kPlots) {
        if (f.maxStage == 0) break;
        gp << "set output '" << p.file << ".png'\nset title '" << p.title << "'\nset ylabel '" << p.ylabel
           << "'\nset yrange [0:*]\n";
        gp << "plot for [i=2:" << columns << "] '" << p.file
           << ".dat' using 1:i with linespoints title columnheader(i)\n";
    }
    // The return plot comes last because it changes the x range, tics and data style, and those
    // settings would carry over to any plot after it.
    if (!hasReturn(f)) return;
    // Histogram clusters sit at 0, 1, 2 and so on. With three groups `columns` is 4, so the range
    // runs from -0.6 to 2.6 and leaves the same margin beside the first and last cluster.
    gp << "set output 'retention.png'\nset title 'Return on day 1 and day 7'\nset ylabel 'share of devices'\n"
          "set yrange [0:1]\nset xrange [-0.6:"
       << columns - 1.4
       << "]\nset style data histograms\nset style fill solid 0.8\nset xlabel ''\n"
          "set xtics rotate by -12 left nomirror\nset bmargin 8\n"
          "plot 'retention.dat' using 2:xtic(1) title 'day 1', '' using 3 title 'day 7'\n";
}

}  // namespace

bool WriteReport(const ReportFigures& f, const std::string& folder, bool plots, std::string& error) {
    std::error_code ec;
    // A folder that already exists is not an error here, so a report can be written over an
    // earlier one.
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot make " + folder + ": " + ec.message();
        return false;
    }
    const auto order = groupOrder(f);
    // The data files are written whatever `plots` says, so they can be plotted by hand later.
    for (const auto& p : kPlots)
        writeStageData(f, (fs::path(folder) / (std::string(p.file) + ".dat")).string(), p.value);
    {
        std::ofstream r(fs::path(folder) / "retention.dat");
        // No header line: a histogram would give it a slot of its own.
        for (const auto& g : order) {
            const auto& x = f.groups.at(g);
            // A group with no eligible device gets NaN, which keeps "nobody could return yet"
            // apart from a true share of 0.
            r << '"' << plain(g) << "\"\t" << (x.day1Eligible ? ratio(x.day1Returned, x.day1Eligible) : "NaN") << '\t'
              << (x.day7Eligible ? ratio(x.day7Returned, x.day7Eligible) : "NaN") << '\n';
        }
    }
    {
        std::ofstream csv(fs::path(folder) / "figures.csv");
        csv << "group,stage,devices_reached,plays,wins,win_rate,stars_per_win,quits\n";
        // Only stages that a group has figures for get a row, unlike the data files, which list
        // every stage up to maxStage.
        for (const auto& g : order)
            for (const auto& [stage, s] : f.groups.at(g).stages)
                csv << '"' << plain(g) << "\"," << stage << ',' << s.reached.size() << ',' << s.plays << ',' << s.wins
                    << ',' << ratio(s.wins, s.plays) << ',' << ratio(s.starsOfWins, s.wins) << ',' << s.quits << '\n';
    }

    // The page is put together in memory and written in one go at the end.
    std::ostringstream page;
    page << "<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>Quellora players</title>\n"
            "<style>body{font-family:sans-serif;margin:2em;max-width:1100px}table{border-collapse:collapse;"
            "margin:1em 0}td,th{border:1px solid #ccc;padding:3px 8px;text-align:right}th{background:#eee}"
            "td:first-child{text-align:left}</style></head><body>\n<h1>Quellora players</h1>\n<p>"
         << f.events << " funnel events. Each figure is given for all devices and for each tables version and"
         << " cohort it was played with (a device's return by those of its first day).</p>\n";
    // The tags are written before gnuplot has run, so the page names pictures that only appear
    // once the last step succeeds.
    if (plots)
        for (const auto& png : plotsOf(f)) page << "<p><img src=\"" << png << ".png\" alt=\"" << png << "\"></p>\n";
    page << "<h2>Return</h2>\n<table><tr><th>tables / cohort</th><th>devices</th><th>day 1</th><th>day 7</th></tr>\n";
    for (const auto& g : order) {
        const auto& x = f.groups.at(g);
        page << "<tr><td>" << HtmlEscape(g) << "</td><td>" << x.devices << "</td><td>"
             << percent(x.day1Returned, x.day1Eligible) << " of " << x.day1Eligible << "</td><td>"
             << percent(x.day7Returned, x.day7Eligible) << " of " << x.day7Eligible << "</td></tr>\n";
    }
    page << "</table>\n";
    for (const auto& g : order) {
        const auto& x = f.groups.at(g);
        page << "<h2>" << HtmlEscape(g) << "</h2>\n<p>Endless runs: " << x.endlessRuns << "</p>\n"
             << "<table><tr><th>stage</th><th>devices reached</th><th>plays</th><th>win rate</th>"
                "<th>stars per win</th><th>stopped here</th><th>losses by cause</th></tr>\n";
        for (const auto& [stage, s] : x.stages) {
            std::string causes;
            // Joins the causes in the map's alphabetical order, as in "fall 3, time 2". They are
            // escaped once, as a whole, when the cell is written, because the cause texts come
            // from event data.
            for (const auto& [cause, n] : s.lossCauses)
                causes += (causes.empty() ? "" : ", ") + cause + " " + std::to_string(n);
            page << "<tr><td>" << stage << "</td><td>" << s.reached.size() << "</td><td>" << s.plays << "</td><td>"
                 << percent(s.wins, s.plays) << "</td><td>" << ratio(s.starsOfWins, s.wins) << "</td><td>" << s.quits
                 << "</td><td>" << HtmlEscape(causes) << "</td></tr>\n";
        }
        page << "</table>\n";
    }
    page << "</body></html>\n";
    {
        std::ofstream out(fs::path(folder) / "index.html");
        out << page.str();
        // A file that could not be opened leaves the stream failed, and this test after the write
        // catches it.
        if (!out) {
            error = "cannot write " + (fs::path(folder) / "index.html").string();
            return false;
        }
    }
    // With no plots wanted, or none to draw, the report is complete here and gnuplot need not be
    // installed.
    if (!plots || plotsOf(f).empty()) return true;
    // The script names its data and pictures without a path, so they resolve against the directory
    // gnuplot runs in.
    writePlotScript(f, (fs::path(folder) / "plots.gp").string());
    return engine::RunGnuplot(folder, "plots.gp", error);
}

}  // namespace quellora_server
