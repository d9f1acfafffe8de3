#pragma once
// The stage table's columns: the named ones below, then one column per virus
// kind, named by its virus id and holding how many of that kind the stage releases.
#include <string>

#include "data/StageData.h"
#include "data/TableSchema.h"

namespace Quellora {

struct StageTableSchema {
    static const TableColumns<StageData>& Columns();
    // True, with the id, when `name` is a virus-count column.
    static bool IsVirusColumn(const std::string& name, int& virusId);
};

}  // namespace Quellora
