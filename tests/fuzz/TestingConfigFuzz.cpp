// A downloaded testing configuration, put in force and drawn from.
#include "FuzzSupport.h"
#include "data/GamePlayTestingConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::QuietEngine();
    const std::string path = fuzz_support::WriteFile("gameplay_testing_config.json", fuzz_support::Text(data, size));
    auto* config = Quellora::GamePlayTestingConfig::Instance();
    // The helper outlives a single input, so the previous configuration is dropped first;
    // otherwise it could still be in force when the new file fails to load.
    config->gameTestingConfigs.reset();
    config->LoadData(path);
    for (int i = 0; i < 4; ++i) (void)config->GetRandomDroppingType();
    return 0;
}
