#pragma once
// Two versions of the tables played with the same seeds, stage by stage.
#include <string>
#include <vector>

#include "Report.h"
#include "Summary.h"

namespace Quellora::balance {

struct Change {
    int stage = 0;
    std::string level;
    Measure measure = Measure::Win;
    Rate a, b;
    Interval change;    // b - a, 95 %
    bool real = false;  // clear of 0 with the 5 % shared out over every change compared
};

// Every stage both summaries hold, for every level and both rates.
std::vector<Change> Compare(const Summary& a, const Summary& b);

struct ComparisonInput {
    const Summary& a;
    const Summary& b;
    const TableSummary& tablesA;
    const TableSummary& tablesB;
    const std::vector<Change>& changes;
    Provenance provenance;
    size_t plays = 0;
    bool plots = true;
};

// index.html of `folder`; each side's own report goes to a/ and b/ beside it.
bool WriteComparison(const std::string& folder, const ComparisonInput& in, std::string& error);

// "Stage 4: novice wins 62% [55-69] instead of 48% [41-55] (+14 points [4-24])."
std::string Describe(const Change& c);

}  // namespace Quellora::balance
