#include "data/StageDataHelper.h"

#include <algorithm>

namespace Quellora {

void StageDataHelper::Awake() { engine::DontDestroyOnLoad(&gameObject()); }

void StageDataHelper::LoadData(const std::string& fileName) {
    const std::string name = fileName.empty() ? resourceFileName : fileName;
    _csvManager = CSVManager();
    _csvManager.SetFileName(name);
    _csvManager.SetResourceFileName(resourceFileName);
    _csvManager.Import();
    if (const auto& lines = _csvManager.GetContent()) {
        auto rows = ParseLines(*lines);
        listData.insert(listData.end(), rows.begin(), rows.end());
    }
}

std::vector<std::shared_ptr<StageData>> StageDataHelper::ParseLines(const std::vector<std::string>& lines) {
    std::vector<std::shared_ptr<StageData>> rows;
    std::vector<std::string> header;
    bool haveHeader = false;
    for (const std::string& raw : lines) {
        const std::string line = CSVManager::CleanLine(raw);
        // A blank line (such as after a final line break) is not a stage.
        if (line.empty()) continue;
        auto cells = CSVManager::SplitFields(line);
        if (!haveHeader) {
            header = std::move(cells);
            haveHeader = true;
            continue;
        }
        auto row = std::make_shared<StageData>();
        // Cells past the header's last name have no column and are ignored.
        const size_t n = std::min(cells.size(), header.size());
        for (size_t j = 0; j < n; ++j) {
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
    }
    return rows;
}

StageDataRef StageDataHelper::GetStageData(int stage_id) {
    for (const auto& row : listData)
        if (row->stage_id == stage_id) return row;
    if (listData.empty() || static_cast<long long>(listData.size()) > stage_id) return nullptr;
    return listData.back();
}

}  // namespace Quellora
