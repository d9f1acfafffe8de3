// A replay file handed to --replay: read, written again, and read back to the same text.
#include <cstdlib>

#include "FuzzSupport.h"
#include "content/Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Quellora::content::Replay replay;
    std::string error;
    if (!Quellora::content::ParseReplay(fuzz_support::Text(data, size), replay, error)) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    const std::string once = Quellora::content::FormatReplay(replay);
    Quellora::content::Replay again;
    if (!Quellora::content::ParseReplay(once, again, error)) std::abort();  // what it writes, it reads
    if (Quellora::content::FormatReplay(again) != once) std::abort();
    return 0;
}
