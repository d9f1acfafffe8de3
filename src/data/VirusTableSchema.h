#pragma once
// The virus table's columns.
#include "data/TableSchema.h"
#include "data/VirusData.h"

namespace Quellora {

struct VirusTableSchema {
    static const TableColumns<VirusData>& Columns();
    // With both speeds 0 a virus barely falls; the checker warns when the table has this column.
    static constexpr const char* kFixedSpeed = "fixed_speed";
};

}  // namespace Quellora
