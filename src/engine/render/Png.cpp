#include "engine/render/Png.h"

#include <filesystem>

#include "engine/io/Log.h"

namespace engine {

bool Png::Write(const RgbImage& image, const std::string& path) {
    if (image.empty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height * 3) {
        Log::Error("Png: no picture to write to \"" + path + "\"");
        return false;
    }
    if (!codec_.save) {
        Log::Error("Png: \"" + path + "\" could not be written: no PNG coder in this program");
        return false;
    }
    const std::string temp = path + ".tmp";
    std::string why;
    const bool written = codec_.save(image, temp, why);
    std::error_code ec;
    if (written) std::filesystem::rename(temp, path, ec);
    if (!written || ec) {
        Log::Error("Png: \"" + path + "\" could not be written: " + (written ? ec.message() : why));
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

std::optional<RgbImage> Png::Read(const std::string& path) {
    if (!codec_.load) return std::nullopt;
    return codec_.load(path);
}

}  // namespace engine
