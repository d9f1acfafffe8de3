#pragma once
// The operator's report: where players get to, where they stop, how stages play
// and who comes back, each figure split by the tables' version and the cohort.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "server/Database.h"

namespace quellora_server {

struct StageFigures {
    std::set<std::string> reached;  // devices that started the stage
    long long plays = 0, wins = 0, starsOfWins = 0, quits = 0;
    std::map<std::string, long long> lossCauses;
};

struct GroupFigures {
    std::map<int, StageFigures> stages;
    long long devices = 0;  // by their first day
    long long day1Eligible = 0, day1Returned = 0, day7Eligible = 0, day7Returned = 0;
    long long endlessRuns = 0;
};

struct ReportFigures {
    // "version / cohort" -> figures; "all" holds every event.
    std::map<std::string, GroupFigures> groups;
    long long events = 0;
    int maxStage = 0;
};

ReportFigures ComputeReport(Database& db);

// index.html, figures.csv and, unless `plots` is false, the PNG plots (gnuplot).
// False with `error` set when the folder or a plot could not be written.
bool WriteReport(const ReportFigures& figures, const std::string& folder, bool plots, std::string& error);

}  // namespace quellora_server
