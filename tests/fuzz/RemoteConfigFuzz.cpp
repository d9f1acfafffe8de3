// A remote-config answer, and the copy of one kept for the next start: read, activated, asked.
#include <memory>

#include "FuzzSupport.h"
#include "engine/web/HttpClient.h"
#include "platform/DesktopCloudKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& eng = fuzz_support::QuietEngine();
    const std::string text = fuzz_support::Text(data, size);
    if (auto values = platform::DesktopRemoteConfig::ParseValues(text, "the answer"))
        for (const auto& [key, value] : *values) (void)key.size(), (void)value.size();
    // No address: nothing is asked of the network, the kept copy is all there is.
    static engine::HttpClient http(engine::MainThreadQueue::Of(eng));
    fuzz_support::WriteFile("data/remote_config.json", text);
    platform::DesktopRemoteConfig config(http, {eng.options().persistentDataPath, "", ""});
    config.SetDefaults({{"background_music", "default"}});
    config.Activate();
    (void)config.GetString("background_music");
    return 0;
}
