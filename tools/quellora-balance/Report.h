#pragma once
// The report folder: index.html (findings, curves, the table per stage), a page
// per stage, plays.csv and summary.csv.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Balance.h"
#include "Summary.h"
#include "Targets.h"

namespace Quellora::balance {

// What a report was made from, so another run can make it again.
struct Provenance {
    std::string version;
    std::string command;
    uint32_t seed = 1;
    RunRule rule;
    std::vector<std::string> levels;
};

struct ReportInput {
    const Summary& summary;
    const std::vector<PlayResult>& results;
    const TableSummary& tables;
    const Judgement& judgement;
    const TargetSet& targets;
    Provenance provenance;
    bool plots = true;
    // A link (relative to the folder) to a replay of a play, or empty.
    std::function<std::string(const PlayResult&)> replayOf;
};

// False with `error` set when the folder or a file cannot be written.
bool WriteReport(const std::string& folder, const ReportInput& in, std::string& error);

// Shared by the pages.
std::string PageHead(const std::string& title);
std::string ProvenanceHtml(const Provenance& p, const std::vector<const TableSummary*>& tables,
                           const TargetSet* targets, size_t plays);
std::string RateCell(const Rate& r);
std::string StagePageName(int stage);
// Writes `html` as `name` in `folder`; false with `error` set when it cannot.
bool WritePage(const std::string& folder, const std::string& name, const std::string& html, std::string& error);
bool WriteStagePage(const std::string& folder, const ReportInput& in, size_t stageIndex, std::string& error);

}  // namespace Quellora::balance
