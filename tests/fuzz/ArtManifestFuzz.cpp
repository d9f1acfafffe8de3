// The art folder's manifest: every entry read or refused, none outside the folder.
#include <filesystem>

#include "FuzzSupport.h"
#include "engine/render/SvgArt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::QuietEngine();
    const std::string path = fuzz_support::WriteFile("manifest.json", fuzz_support::Text(data, size));
    for (const engine::ArtEntry& e : engine::ReadArtManifest(path)) {
        const std::filesystem::path file(e.file);
        if (file.is_absolute()) std::abort();
        for (const auto& part : file)
            if (part == "..") std::abort();
        if (e.key.empty()) std::abort();
    }
    return 0;
}
