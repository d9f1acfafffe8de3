#pragma once
// A picture of 24-bit RGB pixels, rows top to bottom, three bytes a pixel, no padding.
#include <cstdint>
#include <vector>

namespace engine {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    bool empty() const { return width <= 0 || height <= 0; }
    const uint8_t* at(int x, int y) const { return pixels.data() + (static_cast<size_t>(y) * width + x) * 3; }
};

}  // namespace engine
