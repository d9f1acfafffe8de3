#pragma once
// PNG files of RGB pictures (SDL2_image underneath, in the desktop module).
#include <optional>
#include <string>

#include "engine/web/RgbImage.h"

namespace engine {

class Png {
public:
    // Writes a temporary file beside `path` and renames it over `path`. False (and a log line) on failure.
    static bool Write(const RgbImage& image, const std::string& path);
    // The picture as RGB, whatever the file's own pixel format; none when unreadable.
    static std::optional<RgbImage> Read(const std::string& path);
};

}  // namespace engine
