#include "engine/render/Painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

DrawVertex Painter::Vertex(Vector2 p, Color c, float u, float v) {
    return {p.x, p.y, ColorByte(c.r), ColorByte(c.g), ColorByte(c.b), ColorByte(c.a), u, v};
}

const int* Painter::QuadPattern() {
    static const std::vector<int> pattern = [] {
        std::vector<int> p(static_cast<size_t>(kMaxBatchQuads) * 6);
        for (int q = 0; q < kMaxBatchQuads; ++q) {
            int* i = &p[static_cast<size_t>(q) * 6];
            const int b = q * 4;
            i[0] = b, i[1] = b + 1, i[2] = b + 2, i[3] = b, i[4] = b + 2, i[5] = b + 3;
        }
        return p;
    }();
    return pattern.data();
}

Painter::Painter() { QuadPattern(); }

void Painter::Clear() {
    size_ = 0;
    indices_.clear();
    batches_.clear();
}

size_t Painter::triangleCount() const {
    size_t n = 0;
    for (const DrawBatch& b : batches_) n += static_cast<size_t>(b.indexCount) / 3;
    return n;
}

DrawVertex* Painter::grow(size_t count) {
    if (size_ + count > capacity_) {
        const size_t cap = std::max({capacity_ * 2, size_ + count, size_t{1024}});
        std::unique_ptr<DrawVertex[]> more(new DrawVertex[cap]);
        if (size_) std::memcpy(more.get(), vertices_.get(), size_ * sizeof(DrawVertex));
        vertices_ = std::move(more);
        capacity_ = cap;
    }
    DrawVertex* at = vertices_.get() + size_;
    size_ += count;
    return at;
}

DrawVertex* Painter::appendQuadSlow(int texture) {
    DrawBatch* b = batches_.empty() ? nullptr : &batches_.back();
    if (b && b->texture == texture && !b->quads) {
        // Joins triangles on the same texture: its indices are written out as theirs are.
        const int base = b->vertexCount;
        for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
    } else if (!b || b->texture != texture || b->vertexCount >= kMaxBatchQuads * 4) {
        batches_.push_back({texture, 0, 0, static_cast<int>(size_), 0, true});
    }
    b = &batches_.back();
    b->vertexCount += 4;
    b->indexCount += 6;
    return grow(4);
}

DrawVertex* Painter::OpenQuads(int texture, size_t most, size_t& room) {
    DrawBatch* b = batches_.empty() ? nullptr : &batches_.back();
    if (!b || b->texture != texture || !b->quads || b->vertexCount >= kMaxBatchQuads * 4) {
        batches_.push_back({texture, 0, 0, static_cast<int>(size_), 0, true});
        b = &batches_.back();
    }
    room = std::min(most, static_cast<size_t>(kMaxBatchQuads - b->vertexCount / 4));
    DrawVertex* at = grow(room * 4);
    size_ -= room * 4;
    return at;
}

void Painter::CloseQuads(size_t written) {
    DrawBatch& b = batches_.back();
    b.vertexCount += static_cast<int>(written * 4);
    b.indexCount += static_cast<int>(written * 6);
    size_ += written * 4;
    // A run that wrote nothing leaves no batch of its own.
    if (b.vertexCount == 0) batches_.pop_back();
}

void Painter::Quad(const Vector2 (&c)[4], int texture, float u0, float v0, float u1, float v1, Color color) {
    // Faded out to less than one step of alpha: nothing would show, so nothing is filled.
    const uint8_t a = ColorByte(color.a);
    if (a == 0) return;
    if (Outside(std::min({c[0].x, c[1].x, c[2].x, c[3].x}), std::min({c[0].y, c[1].y, c[2].y, c[3].y}),
                std::max({c[0].x, c[1].x, c[2].x, c[3].x}), std::max({c[0].y, c[1].y, c[2].y, c[3].y})))
        return;
    const uint8_t r = ColorByte(color.r), g = ColorByte(color.g), b = ColorByte(color.b);
    DrawVertex* v = AppendQuad(texture);
    v[0] = {c[0].x, c[0].y, r, g, b, a, u0, v0};
    v[1] = {c[1].x, c[1].y, r, g, b, a, u1, v0};
    v[2] = {c[2].x, c[2].y, r, g, b, a, u1, v1};
    v[3] = {c[3].x, c[3].y, r, g, b, a, u0, v1};
}

void Painter::Quad(const Vector2 (&corners)[4], const TexRegion& r, Color color, bool flipX, bool flipY) {
    if (r.clearLeft <= 0 && r.clearTop <= 0 && r.clearRight <= 0 && r.clearBottom <= 0) {
        Quad(corners, r.texture, flipX ? r.u1 : r.u0, flipY ? r.v1 : r.v0, flipX ? r.u0 : r.u1, flipY ? r.v0 : r.v1,
             color);
        return;
    }
    if (r.clearLeft + r.clearRight >= 1 || r.clearTop + r.clearBottom >= 1) return;  // nothing to see
    // The drawn part of the picture, in the picture's fractions and in the quad's (a flip mirrors them).
    const float px0 = r.clearLeft, px1 = 1 - r.clearRight, py0 = r.clearTop, py1 = 1 - r.clearBottom;
    const float qx0 = flipX ? 1 - px1 : px0, qx1 = flipX ? 1 - px0 : px1;
    const float qy0 = flipY ? 1 - py1 : py0, qy1 = flipY ? 1 - py0 : py1;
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
    r.clearLeft = static_cast<float>(x0) / w;
    r.clearRight = static_cast<float>(t.width - 1 - x1) / w;
    r.clearTop = static_cast<float>(y0) / h;
    r.clearBottom = static_cast<float>(t.height - 1 - y1) / h;
}

void Painter::Triangles(const std::vector<DrawVertex>& vertices, const std::vector<int>& indices, int texture) {
    if (indices.empty() || std::all_of(vertices.begin(), vertices.end(), [](const DrawVertex& v) { return v.a == 0; }))
        return;
    DrawBatch* b = batches_.empty() ? nullptr : &batches_.back();
    if (b && b->texture == texture && b->quads) {
        // Quads on the same texture before: their share of the pattern is written out, so
        // the batch goes on as one.
        b->quads = false;
        b->firstIndex = static_cast<int>(indices_.size());
        indices_.insert(indices_.end(), QuadPattern(), QuadPattern() + b->indexCount);
    } else if (!b || b->texture != texture) {
        batches_.push_back({texture, static_cast<int>(indices_.size()), 0, static_cast<int>(size_), 0, false});
        b = &batches_.back();
    }
    const int base = b->vertexCount;
    std::memcpy(grow(vertices.size()), vertices.data(), vertices.size() * sizeof(DrawVertex));
    for (int i : indices) indices_.push_back(base + i);
    b->indexCount += static_cast<int>(indices.size());
    b->vertexCount += static_cast<int>(vertices.size());
}

}  // namespace engine
