// Designer tool: plays every stage of the tables many times per skill level and
// writes a report folder (index.html, a page per stage, plays.csv, summary.csv).
//   quellora-balance [--stages FILE] [--viruses FILE] [--tables DIR] [--targets FILE]
//                    [--runs N | --min-runs N --max-runs N --width PERCENT]
//                    [--levels a,b] [--seed N] [-j N] [--out DIR] [--no-plots]
//   quellora-balance --compare DIR_A DIR_B [the same options]
// Exit 0: a report; 1: the run failed; 2: a bad command line or tables the checker refuses.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "QuelloraVersion.h"
#include "content/Replay.h"
#include "data/TableChecker.h"
#include "engine/core/BuildInfo.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "quellora-balance/Balance.h"
#include "quellora-balance/Compare.h"
#include "quellora-balance/Report.h"

namespace {

using namespace Quellora;

// A one-line bar on stderr; on a pipe or file, a line every tenth of a round.
class ProgressBar {
public:
    // The clock starts at construction, so the bar should be built just before the plays begin. A
    // steady clock keeps the elapsed time right if the system time is changed.
    ProgressBar() : tty_(::isatty(2) != 0), start_(std::chrono::steady_clock::now()) {}
    void operator()(int round, int done, int total) {
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        const int width = 40;
        // With 30 of 120 plays done, 30 * 40 / 120 fills 10 of the 40 cells. A total of zero shows
        // a full bar and avoids dividing by zero.
        const int filled = total ? done * width / total : width;
        // Forgetting the last tenth lets a new round print its first line even when it begins at
        // the same tenth as the one before.
        if (round != round_) {
            round_ = round;
            last_ = -1;
        }
        // The carriage return draws over the same line. The newline comes only when the round is
        // complete, so the next output starts on a line of its own.
        if (tty_) {
            std::fprintf(stderr, "\rround %d [%s%s] %3d%% %d/%d plays %.0fs", round, std::string(filled, '#').c_str(),
                         std::string(width - filled, '-').c_str(), total ? done * 100 / total : 100, done, total, secs);
            if (done == total) std::fprintf(stderr, "\n");
        } else if (total && (done * 10 / total != last_ || done == total)) {
            // Tenths come from integer division: 25 of 200 plays gives 1, and nothing more is
            // printed until 40 gives 2. The end of a round is printed in any case.
            last_ = done * 10 / total;
            std::fprintf(stderr, "round %d: %d/%d plays %.0fs\n", round, done, total, secs);
        }
        std::fflush(stderr);
    }

private:
    bool tty_;
    // last_ is the tenth last printed in this round, used only when stderr is not a terminal; -1
    // stands for none yet.
    int round_ = 0, last_ = -1;
    std::chrono::steady_clock::time_point start_;
};

// The checker's findings, and whether the tables can be played as meant.
bool TablesAreSound(const balance::Tables& t, const std::string& label) {
    // An empty path means the built-in table, so it is left unset here and not handed over as a
    // file name.
    TableCheckInput in;
    if (!t.stagesPath.empty()) in.stagesPath = t.stagesPath;
    if (!t.virusesPath.empty()) in.virusesPath = t.virusesPath;
    const auto issues = CheckTables(in);
    // Findings that do not call for work, such as notes, let the run go on and are not printed.
    if (!TablesNeedWork(issues)) return true;
    std::fprintf(stderr, "quellora-balance: %s tables need work before they can be balanced:\n%s", label.c_str(),
                 FormatReport(issues, 8).c_str());
    return false;
}

// Plays again, recording them, the plays the report points at (the worst of each
// stage and level, and each finding's), and writes them under replays/. Returns
// the link of each play written.
std::map<std::pair<int, std::string>, std::string> RecordWorstPlays(const std::string& folder,
                                                                    const balance::Tables& tables,
                                                                    const balance::Summary& summary,
                                                                    const balance::Judgement& judged,
                                                                    std::string& warning) {
    // Pointers, not copies: the plays behind the summary and the findings must stay alive during
    // this call. The same play may be listed twice, as a worst play and as an example.
    std::vector<const balance::PlayResult*> plays;
    for (const auto& row : summary.stats)
        for (const auto& st : row)
            if (st.worst) plays.push_back(st.worst);
    for (const auto& f : judged.findings)
        if (f.example) plays.push_back(f.example);
    // The key is the stage with "level/run", for instance {3, "novice/17"}. The lookup in main
    // builds the same key, so the two must be changed together.
    std::map<std::pair<int, std::string>, std::string> links;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(folder) / "replays", ec);
    // A working folder for the repeated plays, kept apart from the report and removed at the end.
    const std::string scratch = engine::Files::MakePrivateFolder("quellora-balance-replay-");
    for (const balance::PlayResult* p : plays) {
        // The name is relative to the report folder, such as
        // replays/stage-3-novice-run-17.qreplay, so links still work when the folder is moved.
        const std::string name = "replays/stage-" + std::to_string(p->stage) + "-" + p->level + "-run-" +
                                 std::to_string(p->run) + ".qreplay";
        // Skips a play that has already been written, so one that is both a worst play and an
        // example is not played a third time.
        if (links.count({p->stage, p->level + "/" + std::to_string(p->run)})) continue;
        content::Replay replay;
        // The stored seed is what brings the same play back. FindSkill is dereferenced unchecked,
        // which relies on main having accepted only level names it could find.
        const auto again =
            balance::PlayOnce(tables, p->stage, *autoplay::FindSkill(p->level), p->seed, scratch, &replay);
        // A recording that ends differently would not show the play the report describes, so it
        // gets no file and no link.
        if (again.won != p->won || again.stars != p->stars || again.score != p->score) {
            warning = "stage " + std::to_string(p->stage) + " " + p->level + " run " + std::to_string(p->run) +
                      " came out otherwise when played again; its replay is left out";
            continue;
        }
        if (!engine::Files::WriteAllText((std::filesystem::path(folder) / name).string(),
                                         content::FormatReplay(replay)))
            continue;
        // Set only after the file is written, so a page never links to a replay that failed to
        // save.
        links[{p->stage, p->level + "/" + std::to_string(p->run)}] = name;
    }
    std::filesystem::remove_all(scratch, ec);
    return links;
}

// Starts with the fixed tool name instead of argv[0], so the record in the report does not depend
// on where the program was started from.
std::string CommandLine(int argc, char** argv) {
    std::string command = "quellora-balance";
    for (int i = 1; i < argc; ++i) command += std::string(" ") + argv[i];
    return command;
}

}  // namespace

// The order is: read the options, load targets and tables, refuse unsound tables, play, then judge
// and write. Everything that can end with exit code 2 comes before the first play, so a bad input
// costs no waiting.
int main(int argc, char** argv) {
    CLI::App app{"Plays every stage with scripted players of several skills and writes a balance report."};
    app.name("quellora-balance");
    app.set_version_flag("--version", std::string("quellora-balance ") + kVersion, "print the version and exit");
    balance::RunOptions opt;
    balance::Tables tables;
    std::string tablesDir, targetsPath, levels = "novice,casual,expert", out = "balance-report";
    std::vector<std::string> compare;
    // The rule keeps the width as a fraction while the option takes points: 0.05 becomes 5 here
    // and is turned back after parsing.
    double widthPercent = opt.rule.width * 100;
    bool noPlots = false;
    // hardware_concurrency may return 0 when the count is unknown. Both this and the halving below
    // are held to at least 1, so a single core still gets one worker.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    opt.workers = static_cast<int>(std::max(1u, cores / 2));
    // The option pointers are kept because --tables and --compare exclude these two options
    // further down.
    auto* stagesOpt = app.add_option("--stages", tables.stagesPath, "stage table (default: the built-in one)")
                          ->check(CLI::ExistingFile);
    auto* virusesOpt = app.add_option("--viruses", tables.virusesPath, "virus table (default: the built-in one)")
                           ->check(CLI::ExistingFile);
    app.add_option("--tables", tablesDir, "a folder holding stage_data.csv and/or virus_data.csv")
        ->check(CLI::ExistingDirectory)
        ->excludes(stagesOpt, virusesOpt);
    app.add_option("--compare", compare, "two table folders, A then B: plays both with the same seeds")
        ->expected(2)
        ->check(CLI::ExistingDirectory)
        ->excludes(stagesOpt, virusesOpt);
    app.add_option("--targets", targetsPath, "target bands (default: the built-in balance_targets.csv)")
        ->check(CLI::ExistingFile);
    app.add_option("--runs", opt.rule.fixedRuns, "exactly N plays per stage and level (no adapting)")
        ->check(CLI::Range(1, 100000));
    app.add_option("--min-runs", opt.rule.minRuns, "plays per stage and level in the first round")
        ->check(CLI::Range(1, 100000));
    app.add_option("--max-runs", opt.rule.maxRuns, "most plays per stage and level")->check(CLI::Range(1, 1000000));
    app.add_option("--width", widthPercent, "play on until every 95% interval is narrower than this (points)")
        ->check(CLI::Range(0.5, 100.0));
    app.add_option("--levels", levels, "skill levels, comma-separated (novice, casual, expert, perfect)");
    app.add_option("--seed", opt.seed, "seed of the whole run");
    app.add_option("-j,--jobs", opt.workers, "worker processes (default: half the cores)")->check(CLI::Range(1, 1024));
    app.add_option("--out", out, "report folder");
    app.add_flag("--no-plots", noPlots, "leave the charts out of the pages");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and the version end here with 0; any mistake in the command line with 2.
        return app.exit(e) == 0 ? 0 : 2;
    }
    opt.rule.width = widthPercent / 100;
    // A small --max-runs wins over the minimum: with a minimum of 200 and a maximum of 50, the
    // first round plays 50.
    opt.rule.minRuns = std::min(opt.rule.minRuns, opt.rule.maxRuns);
    // Keeps log lines off stderr, where they would break up the progress bar.
    engine::Log::SetEchoToStderr(false);

    std::vector<std::string> levelNames;
    // For "novice,casual" the first comma is at 6, so the next name starts at 7 and runs to the
    // end at 13; at then becomes 14 and the loop stops. Because of the <=, a trailing comma yields
    // one more, empty name, which is looked up like the others.
    for (size_t at = 0; at <= levels.size();) {
        const size_t comma = std::min(levels.find(',', at), levels.size());
        const std::string name = levels.substr(at, comma - at);
        const autoplay::PlayerSkill* skill = autoplay::FindSkill(name);
        if (!skill) {
            std::fprintf(stderr, "quellora-balance: unknown level '%s'\n", name.c_str());
            return 2;
        }
        opt.levels.push_back(*skill);
        // Kept in step with opt.levels, so an index means the same level in both.
        levelNames.push_back(name);
        at = comma + 1;
    }
    // All the skills there are, not just those chosen for this run, are given as the names
    // LoadTargets knows.
    std::vector<std::string> known;
    for (const auto& s : autoplay::SkillLevels()) known.push_back(s.name);
    balance::TargetSet targets;
    std::string error;
    if (!balance::LoadTargets(targetsPath, known, targets, error)) {
        std::fprintf(stderr, "quellora-balance: %s\n", error.c_str());
        return 2;
    }

    // One label per side, fitted into "... tables need work": "the" for a single run, "A's" or
    // "B's" for a comparison.
    std::vector<std::string> labels = {"the"};
    if (compare.size() == 2) {
        opt.sides.assign(2, {});
        labels = {"A's", "B's"};
        for (size_t i = 0; i < 2; ++i)
            if (!balance::TablesInFolder(compare[i], opt.sides[i], error)) {
                std::fprintf(stderr, "quellora-balance: %s\n", error.c_str());
                return 2;
            }
    } else if (!tablesDir.empty()) {
        if (!balance::TablesInFolder(tablesDir, tables, error)) {
            std::fprintf(stderr, "quellora-balance: %s\n", error.c_str());
            return 2;
        }
        opt.sides = {tables};
    } else {
        // With no option given both paths are empty, which selects the built-in tables.
        opt.sides = {tables};
    }
    for (size_t i = 0; i < opt.sides.size(); ++i)
        if (!TablesAreSound(opt.sides[i], labels[i])) return 2;

    // From here on summaries, results, sums and judged run parallel to opt.sides: index i is the
    // same side in each.
    std::vector<balance::TableSummary> summaries;
    for (const auto& side : opt.sides) summaries.push_back(balance::ReadTables(side));
    // Takes the stage ids from the first side in table order, each id once, so a repeated id is
    // not played twice.
    for (const auto& st : summaries.front().stages)
        if (std::find(opt.stages.begin(), opt.stages.end(), st.id) == opt.stages.end()) opt.stages.push_back(st.id);
    // Needs both the targets and the level names, and must be set before RunAll, which is handed
    // the rule inside opt.
    opt.rule.undecided = balance::UndecidedAgainst(targets, levelNames);
    ProgressBar bar;
    // Captures bar by reference, which holds because bar outlives the RunAll call that reports to
    // it.
    opt.progress = [&](int round, int done, int total) { bar(round, done, total); };
    const auto start = std::chrono::steady_clock::now();
    const auto results = balance::RunAll(opt, error);
    // Failure is told by the error text, not by the returned value, so this check must come before
    // the results are used.
    if (!error.empty()) {
        std::fprintf(stderr, "quellora-balance: %s\n", error.c_str());
        return 1;
    }
    // Measured before anything is summarised or written, so the time printed at the end covers the
    // plays alone.
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    size_t plays = 0;
    for (auto& r : results) plays += r.size();

    balance::Provenance provenance{engine::BuildVersion(), CommandLine(argc, argv), opt.seed, opt.rule, levelNames};
    std::vector<balance::Summary> sums;
    std::vector<balance::Judgement> judged;
    // Both sides are finished before any page is written. Judge reads the summary just pushed, so
    // the two calls keep this order.
    for (size_t i = 0; i < results.size(); ++i) {
        sums.push_back(balance::Summarise(results[i], summaries[i], levelNames));
        judged.push_back(balance::Judge(sums[i], results[i], summaries[i], targets));
    }
    for (size_t i = 0; i < results.size(); ++i) {
        // A comparison puts the sides in out/a and out/b, leaving out itself for the comparison
        // page.
        const std::string folder = results.size() > 1 ? out + (i == 0 ? "/a" : "/b") : out;
        std::string warning;
        // Runs before the report is written, because the pages need to know which plays have a
        // replay. A play that came out otherwise gives only a warning, and the report is still
        // made.
        const auto links = RecordWorstPlays(folder, opt.sides[i], sums[i], judged[i], warning);
        if (!warning.empty()) std::fprintf(stderr, "quellora-balance: %s\n", warning.c_str());
        // An empty string says that the play has no replay. Links is captured by reference, so
        // this function is good only within the current pass of the loop.
        auto replayOf = [&links](const balance::PlayResult& p) {
            auto it = links.find({p.stage, p.level + "/" + std::to_string(p.run)});
            return it == links.end() ? std::string() : it->second;
        };
        balance::ReportInput in{sums[i], results[i], summaries[i], judged[i], targets, provenance, !noPlots, replayOf};
        if (!balance::WriteReport(folder, in, error)) {
            std::fprintf(stderr, "quellora-balance: %s\n", error.c_str());
            return 1;
        }
    }
    if (results.size() > 1) {
        const auto changes = balance::Compare(sums[0], sums[1]);
        balance::ComparisonInput in{sums[0], sums[1], summaries[0], summaries[1], changes, provenance, plays, !noPlots};
        if (!balance::WriteComparison(out, in, error)) {
            std::fprintf(stderr, "quellora-balance: %s\n", error.c_str());
            return 1;
        }
        std::printf("%zu plays in %.1f s with %d workers; comparison in %s/index.html\n", plays, secs, opt.workers,
                    out.c_str());
        // Only changes marked real are printed. These lines go to stdout, while progress and
        // errors go to stderr, so the result can be piped on its own.
        for (const auto& c : changes)
            if (c.real) std::printf("- %s\n", balance::Describe(c).c_str());
        return 0;
    }
    std::printf("%zu plays in %.1f s with %d workers; report in %s/index.html\n", plays, secs, opt.workers,
                out.c_str());
    // Findings do not alter the exit code: a report full of missed targets still ends with 0.
    for (const auto& f : judged.front().findings) std::printf("- %s\n", f.text.c_str());
    if (judged.front().findings.empty()) std::printf("- no findings: every target is met\n");
    return 0;
}
