#include "engine/render/Painter.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
uint8_t channel(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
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
    if (batches_.empty() || batches_.back().texture != texture)
        batches_.push_back({texture, static_cast<int>(indices_.size()), 0, static_cast<int>(vertices_.size()), 0});
}

void Painter::Quad(const Vector2 (&c)[4], int texture, float u0, float v0, float u1, float v1, Color color) {
    if (color.a <= 0) return;
    beginBatch(texture);
    const int base = static_cast<int>(vertices_.size()) - batches_.back().firstVertex;
    vertices_.push_back(Vertex(c[0], color, u0, v0));
    vertices_.push_back(Vertex(c[1], color, u1, v0));
    vertices_.push_back(Vertex(c[2], color, u1, v1));
    vertices_.push_back(Vertex(c[3], color, u0, v1));
    for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
    batches_.back().indexCount += 6;
    batches_.back().vertexCount += 4;
}

void Painter::Quad(const Vector2 (&corners)[4], const TexRegion& r, Color color, bool flipX, bool flipY) {
    Quad(corners, r.texture, flipX ? r.u1 : r.u0, flipY ? r.v1 : r.v0, flipX ? r.u0 : r.u1, flipY ? r.v0 : r.v1, color);
}

void Painter::Triangles(const std::vector<DrawVertex>& vertices, const std::vector<int>& indices, int texture) {
    if (indices.empty()) return;
    beginBatch(texture);
    const int base = static_cast<int>(vertices_.size()) - batches_.back().firstVertex;
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    for (int i : indices) indices_.push_back(base + i);
    batches_.back().indexCount += static_cast<int>(indices.size());
    batches_.back().vertexCount += static_cast<int>(vertices.size());
}

}  // namespace engine
