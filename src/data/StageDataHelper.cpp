/*
 * Turns the lines of a stage table into rows and answers the row for a stage number. Each load
 * notes its file name, parses what the reader returns and appends the rows to one shared list.
 * Lookups scan that list from the front, so when two loads hold the same stage number, the earlier
 * load's row is the one returned.
 */
#include "data/StageDataHelper.h"

#include <algorithm>

#include "data/StageTableSchema.h"
#include "engine/io/Log.h"

namespace Quellora {

void StageDataHelper::Awake() { engine::DontDestroyOnLoad(&gameObject()); }

void StageDataHelper::LoadData(const std::string& fileName) {
    // Noted before the import, so a load that yields no lines is still listed.
    loadedFrom.push_back(fileName);
    if (const auto& lines = _csvManager.ImportTable(fileName, resourceFileName)) {
        auto rows = ParseLines(*lines);
        listData.insert(listData.end(), rows.begin(), rows.end());
    }
}

// The header callback fills the plan once, and the record callback then pairs cell j with plan
// entry j, so header names must arrive before the first record.
std::vector<std::shared_ptr<StageData>> StageDataHelper::ParseLines(const std::vector<std::string>& lines) {
    // What each header name means, worked out once rather than per cell.
    struct Column {
        const TableColumn<StageData>* named = nullptr;
        bool virus = false;
        int virusId = 0;
    };
    std::vector<Column> plan;
    std::vector<std::shared_ptr<StageData>> rows;
    CSVManager::WalkLines(
        lines,
        [&](size_t, const std::vector<std::string>& names) {
            for (const auto& name : names) {
                Column c;
                c.named = FindColumn(StageTableSchema::Columns(), name);
                c.virus = StageTableSchema::IsVirusColumn(name, c.virusId);
                plan.push_back(c);
            }
        },
        [&](size_t, const std::vector<std::string>&, const std::vector<std::string>& cells) {
            auto row = std::make_shared<StageData>();
            // Sum of the counts taken so far in this row. With 6000 already in the bag, a count of
            // 5000 would pass the limit of 10000 and is refused, while a later 3000 still fits
            // because refused counts add nothing.
            int64_t bag = 0;
            std::vector<std::string> refused;
            // Cells past the header's last name have no column.
            const size_t n = std::min(cells.size(), plan.size());
            for (size_t j = 0; j < n; ++j) {
                const Column& column = plan[j];
                const std::string& cell = cells[j];
                if (column.named) column.named->read(*row, cell);
                if (!column.virus) continue;
                int count = CSVManager::ParseIntOrZero(cell);
                if (!StageTableSchema::AcceptsCount(count, bag)) {
                    refused.push_back(std::to_string(count) + " of kind " + std::to_string(column.virusId));
                    count = 0;
                }
                if (count > 0) bag += count;
                // Zero and refused counts get an entry too, so listVirus holds one entry per virus
                // cell in column order. The table checker relies on this to match cells with
                // entries.
                row->listVirus.emplace_back(column.virusId, count);
            }
            // Logged once the row's number is known, whatever the column order.
            for (const auto& what : refused)
                engine::Log::Error("Stage table: stage " + std::to_string(row->stage_id) + " asks for " + what +
                                   "; a stage releases at most " +
                                   std::to_string(StageTableSchema::kMaxVirusesPerStage) +
                                   " viruses, so that count reads 0");
            row->CompleteSetup();
            rows.push_back(std::move(row));
        });
    return rows;
}

StageDataRef StageDataHelper::GetStageData(int stage_id) {
    for (const auto& row : listData)
        if (row->stage_id == stage_id) return row;
    // With 50 rows, an unlisted 60 gets the last row and an unlisted 30 gets none. The signed cast
    // matters: compared as unsigned, a negative number would look huge and get the last row.
    if (listData.empty() || static_cast<long long>(listData.size()) > stage_id) return nullptr;
    return listData.back();
}

}  // namespace Quellora
