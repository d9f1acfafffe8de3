#pragma once
// Balancing runs: every stage of a table played many times by scripted players
// of each skill, each play on a fresh engine with its own seed, spread over
// worker processes (the engine and the managers exist once per process).
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "autoplay/Autoplay.h"
#include "content/Replay.h"

namespace Quellora::balance {

// Empty paths: the built-in tables.
struct Tables {
    std::string stagesPath;
    std::string virusesPath;
};

// The tables of a folder: its stage_data.csv and virus_data.csv, the built-in
// one for a file it lacks. False with `error` when it holds neither.
bool TablesInFolder(const std::string& folder, Tables& out, std::string& error);

struct StageInfo {
    int id = 0;
    int maxPoint = 0;
    int pass = 0, one = 0, two = 0, three = 0;
    int viruses = 0;
    std::vector<std::pair<int, int>> kinds;  // virus id, count released
};

struct KindInfo {
    int id = 0;
    std::string name;
    bool gameOver = false;
    float score = 0;
};

// Which table a run read: its path (or the built-in name) and content hash.
struct TableFile {
    std::string source;
    std::string sha256;
};

struct TableSummary {
    std::vector<StageInfo> stages;
    std::vector<KindInfo> kinds;
    TableFile stagesFile, virusesFile;
    std::string kindName(int id) const;
    const StageInfo* stage(int id) const;
};

// Reads the tables on a throwaway engine (call it before any worker starts).
TableSummary ReadTables(const Tables& tables);

struct PlayResult {
    int stage = 0;
    std::string level;
    int run = 0;
    uint32_t seed = 0;
    bool won = false;
    int stars = 0;
    float score = 0;
    float endTemp = 0;
    int cuts = 0;
    int viruses = 0;
    int frames = 0;
    // Why a lost play was lost ("temperature", "score", "game_over", "timeout"),
    // and the kind blamed: most damage, most points left uncut, or the kind cut.
    std::string cause;
    int culprit = 0;
};

// The seed of one play: the same for a run whatever the number of workers.
uint32_t PlaySeed(uint32_t seed, int stage, int levelIndex, int run);

// One play of `stageId` at `skill`; `dataDir` is a scratch folder (emptied).
// With `record`, the play is recorded into it as well.
PlayResult PlayOnce(const Tables& tables, int stageId, const autoplay::PlayerSkill& skill, uint32_t seed,
                    const std::string& dataDir, content::Replay* record = nullptr);

// One play to make: which tables (an index into the caller's list), stage, level and run.
struct Job {
    int side = 0;
    int stage = 0;
    int level = 0;
    int run = 0;
};

// Plays `jobs` on `workers` processes; results in job order, or empty with `error` set.
std::vector<PlayResult> PlayJobs(const std::vector<Tables>& sides, const std::vector<autoplay::PlayerSkill>& levels,
                                 const std::vector<Job>& jobs, uint32_t seed, int workers,
                                 const std::function<void(int, int)>& progress, std::string& error);

// How many plays a stage and level get.
struct RunRule {
    int fixedRuns = 0;  // more than 0: exactly this many, no adapting
    int minRuns = 40;   // the first round
    int maxRuns = 1600;
    double width = 0.16;  // a cell is done once its intervals are this narrow...
    // ...and this says it needs no more (an interval still straddling a target).
    std::function<bool(int side, int stage, int level, const std::vector<PlayResult>& plays)> undecided;
};

struct RunOptions {
    std::vector<Tables> sides{Tables{}};  // compared side by side when more than one
    std::vector<int> stages;
    std::vector<autoplay::PlayerSkill> levels;
    uint32_t seed = 1;
    int workers = 1;
    RunRule rule;
    // Called in the parent as results come in: (round, done, total of the round).
    std::function<void(int, int, int)> progress;
};

// Every stage x level of every side, in rounds: a stage and level is played
// again (the same runs, so the same seeds, on every side) until the 95 %
// intervals of its win and three-star rates are narrower than the rule's width
// and it is decided, or the cap is reached. Results per side, in stage, level,
// run order; empty with `error` set on failure.
std::vector<std::vector<PlayResult>> RunAll(const RunOptions& options, std::string& error);

// One line of the raw CSV, and its header.
std::string CsvHeader();
std::string CsvLine(const PlayResult& r, const TableSummary& tables);

}  // namespace Quellora::balance
