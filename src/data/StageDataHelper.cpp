#include "data/StageDataHelper.h"

#include <span>

#include "data/StageTableSchema.h"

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
            if (const auto* column = FindColumn(StageTableSchema::Columns(), h)) column->read(*row, cell);
            int virusId = 0;
            if (StageTableSchema::IsVirusColumn(h, virusId))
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
