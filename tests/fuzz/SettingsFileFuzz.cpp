// An operator's settings file, laid over the built-in one and read as the kits read it.
#include "FuzzSupport.h"
#include "data/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::QuietEngine();
    const Quellora::Settings s = Quellora::Settings::Parse(fuzz_support::Text(data, size), "fuzz.json");
    const Quellora::Settings over = Quellora::Settings::Current().WithOverrides(s);
    const engine::HttpOptions http = over.httpOptions();
    // Every number is within its range before anything converts it.
    if (http.timeoutMs < 1000 || http.timeoutMs > 600000 || http.connectTimeoutMs < 1000) std::abort();
    const platform::HouseAdOptions ads = over.houseAdOptions();
    if (!(ads.fillRate >= 0 && ads.fillRate <= 1 && ads.failureRate >= 0 && ads.failureRate <= 1)) std::abort();
    (void)over.adTestDeviceIds();
    (void)over.storeDetailsUrl("com.quellora.game");
    (void)over.onlineDataEnabled();
    return 0;
}
