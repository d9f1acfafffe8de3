// The worker processes, and the rounds that decide how many plays each stage and level gets.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <sstream>

#include "Balance.h"
#include "BalanceText.h"
#include "Stats.h"
#include "services/ServiceKits.h"

namespace fs = std::filesystem;

namespace Quellora::balance {

namespace {
// A write to a pipe may take only part of the data, so this goes on from `off` until all of it is
// gone.
bool WriteAll(int fd, const std::string& s) {
    size_t off = 0;
    while (off < s.size()) {
        const ssize_t n = ::write(fd, s.data() + off, s.size() - off);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        off += static_cast<size_t>(n);
    }
    return true;
}

// One play as one line. The job index leads because the workers' lines arrive interleaved. Stage,
// level, run and seed are not sent, as the parent already has them. An empty cause becomes "-":
// the reader splits at whitespace and would otherwise take the culprit for the cause. For the same
// reason a cause must be a single word.
std::string Serialise(size_t job, const PlayResult& r) {
    std::ostringstream o;
    o << job << '\t' << r.won << '\t' << r.stars << '\t' << Fmt(r.score, 4) << '\t' << Fmt(r.endTemp, 4) << '\t'
      << r.cuts << '\t' << r.viruses << '\t' << r.frames << '\t' << (r.cause.empty() ? "-" : r.cause) << '\t'
      << r.culprit << '\n';
    return o.str();
}

bool Deserialise(const std::string& line, size_t& job, PlayResult& r) {
    std::istringstream in(line);
    std::string cause;
    if (!(in >> job >> r.won >> r.stars >> r.score >> r.endTemp >> r.cuts >> r.viruses >> r.frames >> cause >>
          r.culprit))
        return false;
    r.cause = cause == "-" ? "" : cause;
    return true;
}
}  // namespace

// Shares the jobs among forked processes and gathers their results through one pipe each. Results
// come back in the order of `jobs`, whichever worker finishes first. On failure the vector is
// empty and `error` is set; `error` must be empty on entry, since it is not cleared here and
// leftover text would count as a failure.
std::vector<PlayResult> PlayJobs(const std::vector<Tables>& sides, const std::vector<autoplay::PlayerSkill>& levels,
                                 const std::vector<Job>& jobs, uint32_t seed, int workerCount,
                                 const std::function<void(int, int)>& progress, std::string& error) {
    std::vector<PlayResult> results(jobs.size());
    // Filled in before the fork, because the children read their seeds from the copy they inherit
    // and the parent later takes each play's identity from here.
    for (size_t j = 0; j < jobs.size(); ++j) {
        results[j].stage = jobs[j].stage;
        results[j].level = levels[static_cast<size_t>(jobs[j].level)].name;
        results[j].run = jobs[j].run;
        // The same seed on every side: a comparison sees the tables' change, not the dice.
        results[j].seed = PlaySeed(seed, jobs[j].stage, jobs[j].level, jobs[j].run);
    }
    // Must come before the clamp, whose upper limit of 0 would lie below its lower limit of 1.
    if (jobs.empty()) return results;
    const int workers = std::clamp(workerCount, 1, static_cast<int>(jobs.size()));

    struct Worker {
        pid_t pid = -1;
        int fd = -1;
        std::string pending;
    };
    // Sized once and never resized, as the read loop keeps pointers into it. An entry whose worker
    // did not start keeps -1 in both fields and is passed over below.
    std::vector<Worker> pool(workers);
    // Text still in stdio buffers would be copied into the children and could come out twice.
    std::fflush(nullptr);
    for (int w = 0; w < workers; ++w) {
        int fds[2];
        if (::pipe(fds) != 0) {
            error = "cannot make a pipe for a worker";
            break;
        }
        const pid_t pid = ::fork();
        if (pid < 0) {
            ::close(fds[0]);
            ::close(fds[1]);
            // Workers already started are still read and waited for below; their plays are then
            // dropped.
            error = "cannot start a worker process";
            break;
        }
        if (pid == 0) {
            ServiceKits::ForgetAfterFork();
            ::close(fds[0]);
            // Drops the inherited read ends of earlier workers. Otherwise their pipes would still
            // have a reader after the parent is gone, and a write could block instead of failing.
            for (int o = 0; o < w; ++o) ::close(pool[o].fd);
            int status = 0;
            try {
                const std::string scratch =
                    (fs::temp_directory_path() / ("quellora-balance-" + std::to_string(::getpid()))).string();
                // Every worker-th play, so long and short stages spread evenly.
                for (size_t j = static_cast<size_t>(w); j < jobs.size(); j += static_cast<size_t>(workers)) {
                    // With 3 workers, worker 1 plays jobs 1, 4, 7 and so on.
                    const Job& job = jobs[j];
                    const PlayResult r = PlayOnce(sides[static_cast<size_t>(job.side)], job.stage,
                                                  levels[static_cast<size_t>(job.level)], results[j].seed, scratch);
                    if (!WriteAll(fds[1], Serialise(j, r))) {
                        status = 3;
                        break;
                    }
                }
                std::error_code ec;
                fs::remove_all(scratch, ec);
            } catch (...) {
                // No exception may leave the child, or a second copy of the program would carry on
                // in the caller's code. For the same reason it ends with _exit, which also skips
                // the parent's exit handlers.
                status = 4;
            }
            ::close(fds[1]);
            ::_exit(status);
        }
        ::close(fds[1]);
        // The parent has closed its write end by now, before the next fork. An open copy here or
        // in a later child would keep read from ever reporting the end of this pipe.
        pool[w].pid = pid;
        pool[w].fd = fds[0];
    }

    size_t received = 0;
    std::vector<char> got(jobs.size(), 0);
    for (;;) {
        // Rebuilt on each pass from the pipes still open; `fds` and `owners` share their indexes.
        std::vector<pollfd> fds;
        std::vector<Worker*> owners;
        for (auto& w : pool)
            if (w.fd >= 0) {
                fds.push_back({w.fd, POLLIN, 0});
                owners.push_back(&w);
            }
        if (fds.empty()) break;
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            error = "waiting for the workers failed";
            break;
        }
        for (size_t k = 0; k < fds.size(); ++k) {
            // A hang-up also leads to a read, which first delivers what is left in the pipe and
            // then returns 0.
            if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Worker& w = *owners[k];
            char buf[4096];
            const ssize_t n = ::read(w.fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            // End of data and a read error both finish this pipe. Plays lost this way show up in
            // the count below.
            if (n <= 0) {
                ::close(w.fd);
                w.fd = -1;
                continue;
            }
            // A read can end in the middle of a line or bring several, so the unfinished tail
            // waits in `pending` for the next one.
            w.pending.append(buf, static_cast<size_t>(n));
            for (size_t nl; (nl = w.pending.find('\n')) != std::string::npos;) {
                const std::string line = w.pending.substr(0, nl);
                w.pending.erase(0, nl + 1);
                size_t job = 0;
                PlayResult r;
                // Refusing a job that already came keeps `received` a count of distinct jobs.
                // Reading goes on after the error, so the workers can still finish.
                if (!Deserialise(line, job, r) || job >= jobs.size() || got[job]) {
                    error = "a worker sent a garbled result";
                    continue;
                }
                // The parsed result holds only the outcome, so its identity must be copied over
                // before it replaces the entry.
                r.stage = results[job].stage;
                r.level = results[job].level;
                r.run = results[job].run;
                r.seed = results[job].seed;
                results[job] = r;
                got[job] = 1;
                ++received;
                if (progress) progress(static_cast<int>(received), static_cast<int>(jobs.size()));
            }
        }
    }
    // Comes after the read loop: a worker blocked on a full pipe would never exit if the parent
    // waited for it first.
    for (auto& w : pool) {
        if (w.pid < 0) continue;
        int status = 0;
        while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
        }
        // An earlier error is kept, being closer to the cause. A worker killed by a signal counts
        // as failed too.
        if (error.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) error = "a worker process failed";
    }
    if (error.empty() && received != jobs.size())
        error = "only " + std::to_string(received) + " of " + std::to_string(jobs.size()) + " plays came back";
    if (!error.empty()) return {};
    return results;
}

namespace {
// Whether a stage and level has been played enough.
bool Settled(const RunRule& rule, int side, int stage, int level, const std::vector<PlayResult>& plays) {
    const int n = static_cast<int>(plays.size());
    // The ceiling ends the matter, however wide the intervals still are.
    if (n >= rule.maxRuns) return true;
    Rate win, three;
    for (const auto& p : plays) {
        ++win.n;
        ++three.n;
        win.k += p.won;
        three.k += p.stars == 3;
    }
    // Both rates must be known closely enough. With a width of 0.1, an interval from 0.62 to 0.70
    // will do. The rule's optional `undecided` can then still ask for more plays.
    if (win.interval().width() > rule.width || three.interval().width() > rule.width) return false;
    return !(rule.undecided && rule.undecided(side, stage, level, plays));
}
}  // namespace

// Plays in rounds until no stage and level is open, and returns one list per side, ordered by
// stage, level and run. An open pair is played on all sides alike, so their run numbers and seeds
// match. On an error the result is empty.
std::vector<std::vector<PlayResult>> RunAll(const RunOptions& options, std::string& error) {
    const int levels = static_cast<int>(options.levels.size());
    const int sides = static_cast<int>(options.sides.size());
    // Plays so far of each side, stage and level.
    std::map<std::tuple<int, int, int>, std::vector<PlayResult>> cells;
    std::vector<std::pair<int, int>> open;  // stage, level
    for (int s : options.stages)
        for (int l = 0; l < levels; ++l) open.emplace_back(s, l);
    const RunRule& rule = options.rule;
    for (int round = 1; !open.empty(); ++round) {
        std::vector<Job> jobs;
        for (auto [stage, level] : open) {
            // Side 0 speaks for all sides, since each round adds the same runs to every one.
            const int done = static_cast<int>(cells[{0, stage, level}].size());
            // Doubling rounds: few of them, and each adds as many plays as are known.
            const int more = rule.fixedRuns > 0 ? rule.fixedRuns
                             : done == 0        ? std::min(rule.minRuns, rule.maxRuns)
                                                : std::min(done, rule.maxRuns - done);
            // Run numbers continue from `done`, as the seed depends on them and a repeated number
            // would only replay a known game.
            for (int side = 0; side < sides; ++side)
                for (int run = done; run < done + more; ++run) jobs.push_back({side, stage, level, run});
        }
        auto progress = [&](int done, int total) {
            if (options.progress) options.progress(round, done, total);
        };
        auto results = PlayJobs(options.sides, options.levels, jobs, options.seed, options.workers, progress, error);
        // Must precede the loop below, which indexes `results` by job: after an error that vector
        // is empty.
        if (!error.empty()) return {};
        for (size_t j = 0; j < jobs.size(); ++j)
            cells[{jobs[j].side, jobs[j].stage, jobs[j].level}].push_back(std::move(results[j]));
        std::vector<std::pair<int, int>> still;
        // With fixedRuns set, `still` stays empty and the first round is the last.
        if (rule.fixedRuns <= 0)
            for (auto [stage, level] : open) {
                // One unsettled side keeps the pair open for all of them, which keeps their play
                // counts equal.
                bool settled = true;
                for (int side = 0; side < sides && settled; ++side)
                    settled = Settled(rule, side, stage, level, cells[{side, stage, level}]);
                if (!settled) still.emplace_back(stage, level);
            }
        open = std::move(still);
    }
    std::vector<std::vector<PlayResult>> out(static_cast<size_t>(sides));
    for (int side = 0; side < sides; ++side)
        for (int s : options.stages)
            for (int l = 0; l < levels; ++l) {
                auto& plays = cells[{side, s, l}];
                out[static_cast<size_t>(side)].insert(out[static_cast<size_t>(side)].end(), plays.begin(), plays.end());
            }
    return out;
}

std::string CsvHeader() {
    return "stage,level,run,seed,won,stars,score,end_temp,cuts,viruses,frames,loss_cause,culprit_id,culprit_name";
}

// The fields must keep the order of CsvHeader. The line break is left to the caller.
std::string CsvLine(const PlayResult& r, const TableSummary& tables) {
    std::ostringstream o;
    o << r.stage << ',' << r.level << ',' << r.run << ',' << r.seed << ',' << (r.won ? 1 : 0) << ',' << r.stars << ','
      << Fmt(r.score, 2) << ',' << Fmt(r.endTemp, 2) << ',' << r.cuts << ',' << r.viruses << ',' << r.frames << ','
      << r.cause << ',';
    // Fields are not quoted, so a comma in a name would shift the columns and becomes a space.
    // Without a culprit the lone comma leaves the last two fields empty, keeping 14 in the row.
    if (r.culprit) {
        std::string name = tables.kindName(r.culprit);
        std::replace(name.begin(), name.end(), ',', ' ');
        o << r.culprit << ',' << name;
    } else {
        o << ',';
    }
    return o.str();
}

}  // namespace Quellora::balance
