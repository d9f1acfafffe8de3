// The stage table as the game loads a downloaded copy, then looked up as a play would.
#include "FuzzSupport.h"
#include "data/StageDataHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::QuietEngine();
    const std::string path = fuzz_support::WriteFile("stage_data.csv", fuzz_support::Text(data, size));
    auto* helper = Quellora::StageDataHelper::Instance();
    helper->listData.clear();
    helper->LoadData(path);
    for (const auto& row : helper->listData) (void)helper->GetStageData(row->stage_id);
    helper->GetStageData(1);
    helper->listData.clear();
    return 0;
}
