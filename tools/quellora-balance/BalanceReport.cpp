// The report folder: the page, its plots (gnuplot) and the raw figures.
#include "Balance.h"
#include "BalanceText.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "content/GameplayScene.h"
#include "data/GlobalGameplayConfig.h"
#include "data/StageDataHelper.h"
#include "data/VirusDataHelper.h"
#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "gameplay/GameManager.h"
#include "gameplay/Stage.h"
#include "gameplay/Virus.h"
#include "profile/PlayerProfileHelper.h"
#include "screens/UIManager.h"

namespace fs = std::filesystem;

namespace Quellora::balance {

namespace {
const char* kPlots[][3] = {
    {"win_rate.png", "Win rate", "won (share of plays)"},
    {"stars.png", "Stars", "mean stars (lost = 0)"},
    {"end_temp.png", "Temperature at the end", "degrees"},
};
}  // namespace

bool WriteReport(const std::string& folderName, const Summary& s, const std::vector<PlayResult>& results,
                 const TableSummary& tables, const std::vector<std::string>& findings, const std::string& command,
                 bool plots, std::string& error) {
    const fs::path folder(folderName);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot make " + folder.string() + ": " + ec.message();
        return false;
    }
    {
        std::ofstream csv(folder / "plays.csv");
        csv << CsvHeader() << '\n';
        for (auto& r : results) csv << CsvLine(r, tables) << '\n';
        std::ofstream sum(folder / "summary.csv");
        sum << "stage,level,plays,win_rate,mean_stars,three_star_rate,mean_score,mean_end_temp,pass,one_star,two_"
               "star,three_star\n";
        for (size_t i = 0; i < s.stages.size(); ++i)
            for (size_t l = 0; l < s.levels.size(); ++l) {
                auto& st = s.stats[i][l];
                auto& sg = s.stages[i];
                sum << sg.id << ',' << s.levels[l] << ',' << st.plays << ',' << Fmt(st.winRate) << ','
                    << Fmt(st.meanStars) << ',' << Fmt(st.threeStarRate) << ',' << Fmt(st.meanScore, 1) << ','
                    << Fmt(st.meanEndTemp, 2) << ',' << sg.pass << ',' << sg.one << ',' << sg.two << ',' << sg.three
                    << '\n';
            }
        if (!csv || !sum) {
            error = "cannot write the CSV files in " + folder.string();
            return false;
        }
    }
    bool drew = false;
    if (plots && !s.stages.empty()) {
        // Columns: stage, then win rate, stars, end temperature of each level.
        std::ofstream dat(folder / "curve.dat");
        for (size_t i = 0; i < s.stages.size(); ++i) {
            dat << s.stages[i].id;
            for (auto& st : s.stats[i])
                dat << ' ' << Fmt(st.winRate) << ' ' << Fmt(st.meanStars) << ' ' << Fmt(st.meanEndTemp);
            dat << '\n';
        }
        dat.close();
        std::ofstream gp(folder / "plots.gp");
        gp << "set terminal pngcairo size 900,420 font 'sans,10'\nset grid\nset key outside right\n"
              "set xlabel 'stage'\nset xtics 1\nset datafile separator ' '\n";
        const int first = s.stages.front().id, last = s.stages.back().id;
        gp << "set xrange [" << first - 0.5 << ":" << last + 0.5 << "]\n";
        for (int p = 0; p < 3; ++p) {
            gp << "set output '" << kPlots[p][0] << "'\nset title '" << kPlots[p][1] << " per stage and level'\n"
               << "set ylabel '" << kPlots[p][2] << "'\n";
            if (p == 0) gp << "set yrange [0:1.05]\n";
            if (p == 1) gp << "set yrange [0:3.1]\n";
            if (p == 2)
                gp << "set yrange [36.8:39.4]\nset arrow 1 from graph 0, first 39 to graph 1, first 39 nohead dt 2\n";
            gp << "plot ";
            for (size_t l = 0; l < s.levels.size(); ++l)
                gp << (l ? ", " : "") << "'curve.dat' using 1:" << 2 + 3 * l + p
                   << " with linespoints lw 2 pt 7 title '" << s.levels[l] << "'";
            gp << "\nunset arrow\n";
        }
        gp.close();
        if (!engine::RunGnuplot(folder.string(), "plots.gp", error)) return false;
        drew = true;
    }
    std::ofstream html(folder / "index.html");
    html << "<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>Quellora balance report</title>\n"
            "<style>body{font-family:sans-serif;max-width:960px;margin:2em auto}table{border-collapse:collapse}"
            "td,th{border:1px solid #ccc;padding:2px 6px;text-align:right}</style></head><body>\n"
            "<h1>Quellora balance report</h1>\n<p><code>"
         << HtmlEscape(command) << "</code></p>\n<p>" << results.size() << " plays: " << s.stages.size()
         << " stages, levels " << HtmlEscape([&] {
                std::string t;
                for (auto& l : s.levels) t += (t.empty() ? "" : ", ") + l;
                return t;
            }())
         << ". Raw figures: <a href=\"plays.csv\">plays.csv</a>, per stage and level: <a "
            "href=\"summary.csv\">summary.csv</a>.</p>\n<h2>Findings</h2>\n<ul>\n";
    for (auto& f : findings) html << "<li>" << HtmlEscape(f) << "</li>\n";
    html << "</ul>\n";
    if (drew) {
        html << "<h2>Plots</h2>\n";
        for (auto& p : kPlots) html << "<p><img src=\"" << p[0] << "\" alt=\"" << p[1] << "\"></p>\n";
    }
    html << "<h2>Per stage</h2>\n<table><tr><th>stage</th><th>pass / 1 / 2 / 3 stars</th>";
    for (auto& l : s.levels) html << "<th>" << HtmlEscape(l) << " won</th><th>stars</th><th>end &deg;</th>";
    html << "</tr>\n";
    for (size_t i = 0; i < s.stages.size(); ++i) {
        auto& sg = s.stages[i];
        html << "<tr><td>" << sg.id << "</td><td>" << sg.pass << " / " << sg.one << " / " << sg.two << " / " << sg.three
             << "</td>";
        for (auto& st : s.stats[i])
            html << "<td>" << Percent(st.winRate) << "</td><td>" << Fmt(st.meanStars, 2) << "</td><td>"
                 << Fmt(st.meanEndTemp, 2) << "</td>";
        html << "</tr>\n";
    }
    html << "</table>\n</body></html>\n";
    if (!html) {
        error = "cannot write " + (folder / "index.html").string();
        return false;
    }
    return true;
}

}  // namespace Quellora::balance
