#include "data/StageTableSchema.h"

#include "data/CSVManager.h"

namespace Quellora {

const TableColumns<StageData>& StageTableSchema::Columns() {
    using C = CellKind;
    static const TableColumns<StageData> columns = {
        {"stage_id", C::Integer,
         [](StageData& r, const std::string& s) { r.stage_id = CSVManager::ParseIntOrZero(s); }},
        {"max_point", C::Integer,
         [](StageData& r, const std::string& s) { r.max_point = CSVManager::ParseIntOrZero(s); }},
        {"point_pass_level", C::Integer,
         [](StageData& r, const std::string& s) { r.point_pass_level = CSVManager::ParseIntOrZero(s); }},
        {"point_one_star", C::Integer,
         [](StageData& r, const std::string& s) { r.point_1_star = CSVManager::ParseIntOrZero(s); }},
        {"point_2_star", C::Integer,
         [](StageData& r, const std::string& s) { r.point_2_star = CSVManager::ParseIntOrZero(s); }},
        {"point_3_star", C::Integer,
         [](StageData& r, const std::string& s) { r.point_3_star = CSVManager::ParseIntOrZero(s); }},
    };
    return columns;
}

bool StageTableSchema::IsVirusColumn(const std::string& name, int& virusId) {
    return CSVManager::TryParseInt(name, virusId);
}

}  // namespace Quellora
