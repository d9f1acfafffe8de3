/*
 * Saves and loads pictures through the function pointers in codec_. Write encodes in memory first,
 * so a failed check or encoding leaves the file at the path as it was.
 */
#include "engine/render/Png.h"

#include <filesystem>

#include "engine/io/Files.h"
#include "engine/io/Log.h"

namespace engine {

bool Png::Write(const RgbImage& image, const std::string& path) {
    // Three bytes a pixel without row padding: a 4 x 2 picture must hold exactly 24.
    if (image.empty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height * 3) {
        Log::Error("Png: no picture to write to \"" + path + "\"");
        return false;
    }
    if (!codec_.encode) {
        Log::Error("Png: \"" + path + "\" could not be written: no PNG coder in this program");
        return false;
    }
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ec;
    // A bare file name has no parent and skips the check; with `ec`, a failed query counts as no
    // folder instead of throwing.
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
        Log::Error("Png: \"" + path + "\" could not be written: no such folder");
        return false;
    }
    std::string bytes, why;
    if (!codec_.encode(image, bytes, why)) {
        Log::Error("Png: \"" + path + "\" could not be encoded: " + why);
        return false;
    }
    // As every whole file is written: an exclusive temporary that follows no link, then a rename.
    if (!Files::WriteAllText(path, bytes)) {
        Log::Error("Png: \"" + path + "\" could not be written");
        return false;
    }
    return true;
}

std::optional<RgbImage> Png::Read(const std::string& path) {
    if (!codec_.load) return std::nullopt;
    return codec_.load(path);
}

}  // namespace engine
