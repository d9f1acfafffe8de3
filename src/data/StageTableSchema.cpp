/*
 * Maps the stage table's headers to StageData fields and limits how many viruses a row may ask
 * for.
 */
#include "data/StageTableSchema.h"

namespace Quellora {

const TableColumns<StageData>& StageTableSchema::Columns() {
    using C = CellKind;
    // Built on the first call and kept, so pointers to its columns stay valid.
    static const TableColumns<StageData> columns = {
        {"stage_id", C::Integer, ReadInteger<&StageData::stage_id>},
        {"max_point", C::Integer, ReadInteger<&StageData::max_point>},
        {"point_pass_level", C::Integer, ReadInteger<&StageData::point_pass_level>},
        {"point_one_star", C::Integer, ReadInteger<&StageData::point_1_star>},
        {"point_2_star", C::Integer, ReadInteger<&StageData::point_2_star>},
        {"point_3_star", C::Integer, ReadInteger<&StageData::point_3_star>},
    };
    return columns;
}

bool StageTableSchema::IsVirusColumn(const std::string& name, int& virusId) {
    return CSVManager::TryParseInt(name, virusId);
}

bool StageTableSchema::AcceptsCount(int count, int64_t bagSoFar) {
    if (count < 0) return count >= -kMaxVirusesPerStage;
    // The sum is 64-bit, so it cannot overflow; 9990 plus 10 passes, 9990 plus 11 does not.
    return bagSoFar + count <= kMaxVirusesPerStage;
}

}  // namespace Quellora
