// A file found in the art cache: taken for a picture only whole and undamaged, at the size its
// header gives (kept small); its name judged as the pruning judges names.
#include <cstring>

#include "FuzzSupport.h"
#include "engine/render/ArtCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::QuietEngine();
    namespace ac = engine::art_cache;
    const std::string bytes = fuzz_support::Text(data, size);
    uint32_t w = 0, h = 0;
    if (bytes.size() >= 16) {
        std::memcpy(&w, bytes.data() + 8, 4);
        std::memcpy(&h, bytes.data() + 12, 4);
    }
    const int width = static_cast<int>(w % 1024), height = static_cast<int>(h % 1024);
    const std::string file = fuzz_support::WriteFile("cached.rgba", bytes);
    if (engine::TextureRef tex = ac::Read(file, "a.svg", width, height)) {
        // Taken whole, it writes back byte for byte.
        if (ac::Encode(*tex) != bytes) std::abort();
    }
    (void)ac::KindOf(bytes.substr(0, 200));
    return 0;
}
