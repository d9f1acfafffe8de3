#pragma once
// Balancing runs: every stage of a table played many times by scripted players
// of each skill, each play on a fresh engine with its own seed, spread over
// worker processes (the engine and the managers exist once per process).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "autoplay/Autoplay.h"

namespace Quellora::balance {

// Empty paths: the built-in tables.
struct Tables {
    std::string stagesPath;
    std::string virusesPath;
};

struct StageInfo {
    int id = 0;
    int pass = 0, one = 0, two = 0, three = 0;
    int viruses = 0;
};

struct KindInfo {
    int id = 0;
    std::string name;
    bool gameOver = false;
};

struct TableSummary {
    std::vector<StageInfo> stages;
    std::vector<KindInfo> kinds;
    std::string kindName(int id) const;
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
PlayResult PlayOnce(const Tables& tables, int stageId, const autoplay::PlayerSkill& skill, uint32_t seed,
                    const std::string& dataDir);

struct RunOptions {
    Tables tables;
    std::vector<int> stages;
    std::vector<autoplay::PlayerSkill> levels;
    int runs = 20;
    uint32_t seed = 1;
    int workers = 1;
    // Called in the parent as results come in: (done, total).
    std::function<void(int, int)> progress;
};

// Every stage x level x run, in that order; empty with `error` set on failure.
std::vector<PlayResult> RunAll(const RunOptions& options, std::string& error);

// One line of the raw CSV, and its header.
std::string CsvHeader();
std::string CsvLine(const PlayResult& r, const TableSummary& tables);

struct LevelStats {
    int plays = 0;
    double winRate = 0, meanStars = 0, meanScore = 0, meanEndTemp = 0, threeStarRate = 0;
};

// Figures per stage (rows, in table order) and level (columns, in run order).
struct Summary {
    std::vector<std::string> levels;
    std::vector<StageInfo> stages;
    std::vector<std::vector<LevelStats>> stats;
};
Summary Summarise(const std::vector<PlayResult>& results, const TableSummary& tables,
                  const std::vector<std::string>& levels);

// The short list of things a designer should look at.
std::vector<std::string> Findings(const Summary& summary, const std::vector<PlayResult>& results,
                                  const TableSummary& tables);

// Writes index.html, plays.csv, summary.csv and (unless `plots` is false or
// gnuplot fails) the PNG plots into `folder`. False with `error` set on failure.
bool WriteReport(const std::string& folder, const Summary& summary, const std::vector<PlayResult>& results,
                 const TableSummary& tables, const std::vector<std::string>& findings, const std::string& command,
                 bool plots, std::string& error);

}  // namespace Quellora::balance
