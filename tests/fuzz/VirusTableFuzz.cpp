// The virus table as the game loads a downloaded copy, then looked up by id.
#include "FuzzSupport.h"
#include "data/VirusDataHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::QuietEngine();
    const std::string path = fuzz_support::WriteFile("virus_data.csv", fuzz_support::Text(data, size));
    auto* helper = Quellora::VirusDataHelper::Instance();
    helper->listVirusData.clear();
    helper->LoadData(path);
    for (const auto& row : helper->listVirusData) {
        (void)helper->GetVirus(row->id);
        (void)row->FallSpeed(1.0f, 0.5f, 0.0f);
    }
    helper->listVirusData.clear();
    return 0;
}
