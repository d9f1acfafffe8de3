#pragma once
// The stage table's columns: the named ones below, then one column per virus
// kind, named by its virus id and holding how many of that kind the stage releases.
#include <cstdint>
#include <string>

#include "data/StageData.h"
#include "data/TableSchema.h"

namespace Quellora {

struct StageTableSchema {
    static const TableColumns<StageData>& Columns();
    // True, with the id, when `name` is a virus-count column.
    static bool IsVirusColumn(const std::string& name, int& virusId);
    // More viruses than one stage may release (hours of play at the release
    // rate): a count that takes a row past it, up or down, is refused and reads 0.
    static constexpr int kMaxVirusesPerStage = 10000;
    // Whether a count is taken, given the bag so far (the row's positive counts before it).
    static bool AcceptsCount(int count, int64_t bagSoFar);
};

}  // namespace Quellora
