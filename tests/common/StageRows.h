#pragma once
// Stage rows made for a test, put in front of the table so that the stage
// number finds them first.
#include <memory>
#include <utility>
#include <vector>

#include "data/StageData.h"
#include "data/StageDataHelper.h"

namespace testing_support {

struct Thresholds {
    int pass = 0, one = 0, two = 0, three = 0;
};

// `kinds`: (virus id, count) pairs.
inline std::shared_ptr<Quellora::StageData> InsertStageRow(int stageId, std::vector<std::pair<int, int>> kinds,
                                                           Thresholds t = {}) {
    std::vector<Quellora::StageVirusData> list;
    for (auto [id, n] : kinds) list.emplace_back(id, n);
    auto row = std::make_shared<Quellora::StageData>(stageId, 1000, t.pass, t.one, t.two, t.three, std::move(list));
    row->CompleteSetup();
    auto& rows = Quellora::StageDataHelper::Instance()->listData;
    rows.insert(rows.begin(), row);
    return row;
}

}  // namespace testing_support
