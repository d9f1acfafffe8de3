#include "data/StageDataHelper.h"

#include <span>

namespace Quellora {

void StageDataHelper::Awake() { engine::DontDestroyOnLoad(&gameObject()); }

void StageDataHelper::LoadData(const std::string& fileName) {
    if (const auto& lines = _csvManager.ImportTable(fileName, resourceFileName)) {
        auto rows = ParseLines(*lines);
        listData.insert(listData.end(), rows.begin(), rows.end());
    }
}

std::vector<std::shared_ptr<StageData>> StageDataHelper::ParseLines(const std::vector<std::string>& lines) {
    std::vector<std::shared_ptr<StageData>> rows;
    CSVManager::ForEachRecord(lines, [&](std::span<const std::string> header, std::span<const std::string> cells) {
        auto row = std::make_shared<StageData>();
        for (size_t j = 0; j < cells.size(); ++j) {
            const std::string& h = header[j];
            const std::string& cell = cells[j];
            if (h == "stage_id")
                row->stage_id = CSVManager::ParseIntOrZero(cell);
            else if (h == "max_point")
                row->max_point = CSVManager::ParseIntOrZero(cell);
            else if (h == "point_pass_level")
                row->point_pass_level = CSVManager::ParseIntOrZero(cell);
            else if (h == "point_one_star")
                row->point_1_star = CSVManager::ParseIntOrZero(cell);
            else if (h == "point_2_star")
                row->point_2_star = CSVManager::ParseIntOrZero(cell);
            else if (h == "point_3_star")
                row->point_3_star = CSVManager::ParseIntOrZero(cell);
            int virusId = 0;
            if (CSVManager::TryParseInt(h, virusId))
                row->listVirus.emplace_back(virusId, CSVManager::ParseIntOrZero(cell));
        }
        row->CompleteSetup();
        rows.push_back(std::move(row));
    });
    return rows;
}

StageDataRef StageDataHelper::GetStageData(int stage_id) {
    for (const auto& row : listData)
        if (row->stage_id == stage_id) return row;
    if (listData.empty() || static_cast<long long>(listData.size()) > stage_id) return nullptr;
    return listData.back();
}

}  // namespace Quellora
