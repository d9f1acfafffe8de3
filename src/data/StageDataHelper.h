#pragma once
// The stage table, read once at start-up; answers the row of a stage number.
#include <memory>
#include <string>
#include <vector>

#include "data/CSVManager.h"
#include "data/StageData.h"
#include "frame/SingletonBehavior.h"

namespace Quellora {

class StageDataHelper : public CustomUtils::SingletonBehavior<StageDataHelper> {
public:
    std::string resourceFileName = "stage_data";
    std::vector<std::shared_ptr<StageData>> listData;

    void Awake() override;
    // Empty: the built-in table; otherwise the path of a downloaded copy. Appends.
    void LoadData(const std::string& fileName);
    // Each load's file, in order ("" for the built-in table): what a replay must find again.
    std::vector<std::string> loadedFrom;
    // The first row with that number; past the last row, the last row; else none.
    StageDataRef GetStageData(int stage_id);

    // Turns table lines into rows (what LoadData does with the reader's lines).
    static std::vector<std::shared_ptr<StageData>> ParseLines(const std::vector<std::string>& lines);

private:
    CSVManager _csvManager;
};

}  // namespace Quellora
