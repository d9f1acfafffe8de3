/*
 * Holds an RGBA colour as floats, opaque white by default, usable in constant expressions.
 */
#pragma once

namespace engine {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // From 0xRRGGBB with full opacity.
    static constexpr Color Hex(unsigned rgb, float alpha = 1) {
        // Bits above the low 24 are ignored: 0xFF8000 gives 1, about 0.502 and 0.
        return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
    }
};

}  // namespace engine
