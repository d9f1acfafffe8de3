#include "engine/render/Painter.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Rounded to the nearest step (never negative, so adding a half and cutting is rounding).
uint8_t channel(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

DrawVertex Painter::Vertex(Vector2 p, Color c, float u, float v) {
    return {p.x, p.y, channel(c.r), channel(c.g), channel(c.b), channel(c.a), u, v};
}

void Painter::Clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
}

void Painter::beginBatch(int texture) {
    // Only the last batch can be continued. Textures A, B, A make three batches, because joining
    // the two A runs would change what covers what.
    if (batches_.empty() || batches_.back().texture != texture)
        batches_.push_back({texture, static_cast<int>(indices_.size()), 0, static_cast<int>(vertices_.size()), 0});
}

void Painter::Quad(const Vector2 (&c)[4], int texture, float u0, float v0, float u1, float v1, Color color) {
    // Faded out to less than one step of alpha: nothing would show, so nothing is filled.
    if (channel(color.a) == 0) return;
    beginBatch(texture);
    const size_t at = vertices_.size(), in = indices_.size();
    const int base = static_cast<int>(at) - batches_.back().firstVertex;
    vertices_.resize(at + 4);
    indices_.resize(in + 6);
    // One colour for the four corners, worked out once; each corner written whole (reading
    // back a corner just written stalls the store).
    const uint8_t r = channel(color.r), g = channel(color.g), b = channel(color.b), a = channel(color.a);
    DrawVertex* v = &vertices_[at];
    v[0] = {c[0].x, c[0].y, r, g, b, a, u0, v0};
    v[1] = {c[1].x, c[1].y, r, g, b, a, u1, v0};
    v[2] = {c[2].x, c[2].y, r, g, b, a, u1, v1};
    v[3] = {c[3].x, c[3].y, r, g, b, a, u0, v1};
    int* idx = &indices_[in];
    idx[0] = base, idx[1] = base + 1, idx[2] = base + 2, idx[3] = base, idx[4] = base + 2, idx[5] = base + 3;
    batches_.back().indexCount += 6;
    batches_.back().vertexCount += 4;
}

void Painter::Quad(const Vector2 (&corners)[4], const TexRegion& r, Color color, bool flipX, bool flipY) {
    if (r.clearLeft <= 0 && r.clearTop <= 0 && r.clearRight <= 0 && r.clearBottom <= 0) {
        Quad(corners, r.texture, flipX ? r.u1 : r.u0, flipY ? r.v1 : r.v0, flipX ? r.u0 : r.u1, flipY ? r.v0 : r.v1,
             color);
        return;
    }
    // A wholly clear picture, which MarkClearBorder notes as left = top = 1, ends here.
    if (r.clearLeft + r.clearRight >= 1 || r.clearTop + r.clearBottom >= 1) return;  // nothing to see
    // The drawn part of the picture, in the picture's fractions and in the quad's (a flip mirrors them).
    const float px0 = r.clearLeft, px1 = 1 - r.clearRight, py0 = r.clearTop, py1 = 1 - r.clearBottom;
    // With clearLeft 0.25, clearRight 0 and flipX, the picture's part 0.25 to 1 lands on the
    // quad's part 0 to 0.75.
    const float qx0 = flipX ? 1 - px1 : px0, qx1 = flipX ? 1 - px0 : px1;
    const float qy0 = flipY ? 1 - py1 : py0, qy1 = flipY ? 1 - py0 : py1;
    // Interpolates between the corners themselves, so rotated and skewed quads are trimmed along
    // their own edges.
    auto at = [&](float qx, float qy) {
        const Vector2 top = corners[0] + (corners[1] - corners[0]) * qx;
        const Vector2 bottom = corners[3] + (corners[2] - corners[3]) * qx;
        return top + (bottom - top) * qy;
    };
    const Vector2 trimmed[4] = {at(qx0, qy0), at(qx1, qy0), at(qx1, qy1), at(qx0, qy1)};
    const float u0 = r.u0 + (r.u1 - r.u0) * px0, u1 = r.u0 + (r.u1 - r.u0) * px1;
    const float v0 = r.v0 + (r.v1 - r.v0) * py0, v1 = r.v0 + (r.v1 - r.v0) * py1;
    Quad(trimmed, r.texture, flipX ? u1 : u0, flipY ? v1 : v0, flipX ? u0 : u1, flipY ? v0 : v1, color);
}

void MarkClearBorder(const Texture& t, TexRegion& r) {
    const auto alpha = [&](int x, int y) {
        return t.rgba[(static_cast<size_t>(y) * static_cast<size_t>(t.width) + static_cast<size_t>(x)) * 4 + 3];
    };
    // The bounds start inside out: the first visible pixel sets all four, and x1 stays -1 if there
    // is none.
    int x0 = t.width, x1 = -1, y0 = t.height, y1 = -1;
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x)
            if (alpha(x, y) != 0) {
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    if (x1 < 0) {  // wholly clear
        r.clearLeft = r.clearTop = 1;
        return;
    }
    // A pixel kept on each side, so the edge still filters against clear pixels.
    x0 = std::max(0, x0 - 1), y0 = std::max(0, y0 - 1);
    x1 = std::min(t.width - 1, x1 + 1), y1 = std::min(t.height - 1, y1 + 1);
    const float w = static_cast<float>(t.width), h = static_cast<float>(t.height);
    // In a picture 10 wide with columns 3 to 6 drawn, the kept pixels widen that to 2 to 7, so
    // both sides get 0.2.
    r.clearLeft = static_cast<float>(x0) / w;
    r.clearRight = static_cast<float>(t.width - 1 - x1) / w;
    r.clearTop = static_cast<float>(y0) / h;
    r.clearBottom = static_cast<float>(t.height - 1 - y1) / h;
}

void Painter::Triangles(const std::vector<DrawVertex>& vertices, const std::vector<int>& indices, int texture) {
    if (indices.empty() || std::all_of(vertices.begin(), vertices.end(), [](const DrawVertex& v) { return v.a == 0; }))
        return;
    beginBatch(texture);
    const int base = static_cast<int>(vertices_.size()) - batches_.back().firstVertex;
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    for (int i : indices) indices_.push_back(base + i);
    batches_.back().indexCount += static_cast<int>(indices.size());
    batches_.back().vertexCount += static_cast<int>(vertices.size());
}

}  // namespace engine
