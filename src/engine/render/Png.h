#pragma once
// PNG files of RGB pictures, through the coder the platform puts in (SDL2_image,
// in the desktop module, put in by the desktop loader).
#include <optional>
#include <string>

#include "engine/render/RgbImage.h"

namespace engine {

// What Png writes and reads with; without one, nothing is written and nothing read.
struct PngCodec {
    // Encodes `image` into `bytes`; false with `error` set on failure. Png writes the file.
    bool (*encode)(const RgbImage& image, std::string& bytes, std::string& error) = nullptr;
    std::optional<RgbImage> (*load)(const std::string& path) = nullptr;
};

class Png {
public:
    // Writes the picture as every whole file is written (Files::WriteAllText). False (and a log
    // line) on failure.
    static bool Write(const RgbImage& image, const std::string& path);
    // The picture as RGB, whatever the file's own pixel format; none when unreadable.
    static std::optional<RgbImage> Read(const std::string& path);

    static void SetCodec(PngCodec codec) { codec_ = codec; }

private:
    static inline PngCodec codec_{};
};

}  // namespace engine
