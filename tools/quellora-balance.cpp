// Designer tool: plays every stage of the tables many times per skill level and
// writes a report folder (index.html with plots, plays.csv, summary.csv).
//   quellora-balance [--stages FILE] [--viruses FILE] [--runs N] [--levels a,b]
//                    [--seed N] [-j N] [--out DIR] [--no-plots]
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "QuelloraVersion.h"
#include "quellora-balance/Balance.h"

namespace {

// A one-line bar on stderr; on a pipe or file, a line every tenth.
class ProgressBar {
public:
    ProgressBar() : tty_(::isatty(2) != 0), start_(std::chrono::steady_clock::now()) {}
    void operator()(int done, int total) {
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        const int width = 40;
        const int filled = total ? done * width / total : width;
        if (tty_) {
            std::fprintf(stderr, "\r[%s%s] %3d%% %d/%d plays %.0fs", std::string(filled, '#').c_str(),
                         std::string(width - filled, '-').c_str(), total ? done * 100 / total : 100, done, total, secs);
            if (done == total) std::fprintf(stderr, "\n");
        } else if (total && (done * 10 / total != last_ || done == total)) {
            last_ = done * 10 / total;
            std::fprintf(stderr, "%d/%d plays %.0fs\n", done, total, secs);
        }
        std::fflush(stderr);
    }

private:
    bool tty_;
    int last_ = 0;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace

int main(int argc, char** argv) {
    using namespace Quellora;
    CLI::App app{"Plays every stage with scripted players of several skills and writes a balance report."};
    app.name("quellora-balance");
    app.set_version_flag("--version", std::string("quellora-balance ") + kVersion, "print the version and exit");
    balance::RunOptions opt;
    std::string levels = "novice,casual,expert";
    std::string out = "balance-report";
    bool noPlots = false;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    opt.workers = static_cast<int>(std::max(1u, cores / 2));
    app.add_option("--stages", opt.tables.stagesPath, "stage table (default: the built-in one)")
        ->check(CLI::ExistingFile);
    app.add_option("--viruses", opt.tables.virusesPath, "virus table (default: the built-in one)")
        ->check(CLI::ExistingFile);
    app.add_option("--runs", opt.runs, "plays per stage and level")->check(CLI::Range(1, 100000));
    app.add_option("--levels", levels, "skill levels, comma-separated (novice, casual, expert, perfect)");
    app.add_option("--seed", opt.seed, "seed of the whole run");
    app.add_option("-j,--jobs", opt.workers, "worker processes (default: half the cores)")->check(CLI::Range(1, 1024));
    app.add_option("--out", out, "report folder");
    app.add_flag("--no-plots", noPlots, "skip the PNG plots (no gnuplot needed)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and the version end here with 0; any mistake in the command line with 2.
        return app.exit(e) == 0 ? 0 : 2;
    }

    for (size_t at = 0; at <= levels.size();) {
        const size_t comma = std::min(levels.find(',', at), levels.size());
        const std::string name = levels.substr(at, comma - at);
        const autoplay::PlayerSkill* skill = autoplay::FindSkill(name);
        if (!skill) {
            std::fprintf(stderr, "quellora-balance: unknown level '%s'\n", name.c_str());
            return 2;
        }
        opt.levels.push_back(*skill);
        at = comma + 1;
    }

    const balance::TableSummary tables = balance::ReadTables(opt.tables);
    for (auto& st : tables.stages)
        if (std::find(opt.stages.begin(), opt.stages.end(), st.id) == opt.stages.end()) opt.stages.push_back(st.id);
    if (opt.stages.empty()) {
        std::fprintf(stderr, "quellora-balance: the stage table has no rows\n");
        return 1;
    }
    ProgressBar bar;
    opt.progress = [&](int done, int total) { bar(done, total); };
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    const auto results = balance::RunAll(opt, error);
    if (!error.empty()) {
        std::fprintf(stderr, "quellora-balance: %s\n", error.c_str());
        return 1;
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::vector<std::string> names;
    for (auto& l : opt.levels) names.push_back(l.name);
    const auto summary = balance::Summarise(results, tables, names);
    const auto findings = balance::Findings(summary, results, tables);
    std::string command = "quellora-balance";
    for (int i = 1; i < argc; ++i) command += std::string(" ") + argv[i];
    if (!balance::WriteReport(out, summary, results, tables, findings, command, !noPlots, error)) {
        std::fprintf(stderr, "quellora-balance: %s\n", error.c_str());
        return 1;
    }
    std::printf("%zu plays in %.1f s with %d workers; report in %s/index.html\n", results.size(), secs, opt.workers,
                out.c_str());
    for (auto& f : findings) std::printf("- %s\n", f.c_str());
    return 0;
}
