#include "data/StageDataHelper.h"

#include <span>

#include "data/StageTableSchema.h"
#include "engine/io/Log.h"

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
        int64_t bag = 0;
        std::vector<std::string> refused;
        for (size_t j = 0; j < cells.size(); ++j) {
            const std::string& h = header[j];
            const std::string& cell = cells[j];
            if (const auto* column = FindColumn(StageTableSchema::Columns(), h)) column->read(*row, cell);
            int virusId = 0;
            if (StageTableSchema::IsVirusColumn(h, virusId)) {
                int count = CSVManager::ParseIntOrZero(cell);
                if (!StageTableSchema::AcceptsCount(count, bag)) {
                    refused.push_back(std::to_string(count) + " of kind " + std::to_string(virusId));
                    count = 0;
                }
                if (count > 0) bag += count;
                row->listVirus.emplace_back(virusId, count);
            }
        }
        // Logged once the row's number is known, whatever the column order.
        for (const auto& what : refused)
            engine::Log::Error("Stage table: stage " + std::to_string(row->stage_id) + " asks for " + what +
                               "; a stage releases at most " + std::to_string(StageTableSchema::kMaxVirusesPerStage) +
                               " viruses, so that count reads 0");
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
