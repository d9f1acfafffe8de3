#pragma once
// Turns what the renderers hold into textured triangles in drawable pixels,
// grouped into batches that share a texture, in drawing order. Backends only
// submit the batches, so what is drawn where can be checked without a window.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"

namespace engine {

// Laid out as SDL_Vertex, so a backend can hand the array over as it is. Left unset
// when made: the painter writes every field of the vertices it hands out.
struct DrawVertex {
    float x, y;
    uint8_t r, g, b, a;
    float u, v;
};

// A picture's place in a texture the backend knows by id (-1: no texture, plain colour).
struct TexRegion {
    int texture = -1;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    int width = 0, height = 0;  // pixels of the picture
    // The picture's fully clear border, as fractions of its width and height: a
    // sprite's quad leaves it out, so no time is spent filling empty pixels.
    float clearLeft = 0, clearTop = 0, clearRight = 0, clearBottom = 0;
};

// Finds the picture's fully clear border (a clear pixel kept round the drawn part) and notes it on its region.
void MarkClearBorder(const Texture& texture, TexRegion& region);

// Where pictures and text come from. The backend owns the textures behind the ids.
class TextureSource {
public:
    virtual ~TextureSource() = default;
    // The atlas place of a picture (uploaded on first use).
    virtual TexRegion Picture(const Texture& texture) = 0;
    // A soft white disc: particles, and skeleton parts that have no picture yet.
    virtual TexRegion Disc() = 0;
    // One line of white text rasterised at `pixelHeight` (its width and height in pixels).
    virtual TexRegion Text(const std::string& utf8, int pixelHeight, bool bold) = 0;
    // A UI picture by art key; none when the key is unknown.
    virtual SpriteRef FindSprite(const std::string& key) = 0;
};

// Indices count from the batch's first vertex, so each batch is sent on its own. A batch
// of quads alone has no indices of its own: it uses the painter's one quad pattern
// (Painter::indicesOf gives either).
struct DrawBatch {
    int texture = -1;
    int firstIndex = 0, indexCount = 0;
    int firstVertex = 0, vertexCount = 0;
    bool quads = true;
};

// 0-255 from 0-1, rounded to the nearest step (never negative, so adding a half and cutting is rounding).
inline uint8_t ColorByte(float v) { return static_cast<uint8_t>((v < 0 ? 0 : v > 1 ? 1 : v) * 255.0f + 0.5f); }

class Painter {
public:
    // Quads a batch holds at most: the quad pattern's vertices then fit 16-bit indices.
    static constexpr int kMaxBatchQuads = 16384;

    Painter();
    void Clear();
    // Quads wholly outside this rectangle (drawable pixels) are left out: nothing of them
    // would show. Unbounded until set.
    void SetBounds(float x0, float y0, float x1, float y1) { left_ = x0, top_ = y0, right_ = x1, bottom_ = y1; }
    bool Outside(float minX, float minY, float maxX, float maxY) const {
        return maxX < left_ || maxY < top_ || minX > right_ || minY > bottom_;
    }
    // A quad from its corners (top-left, top-right, bottom-right, bottom-left of the
    // picture) over the region's rectangle (u0,v0)-(u1,v1).
    void Quad(const Vector2 (&corners)[4], int texture, float u0, float v0, float u1, float v1, Color color);
    // The region's clear border is left out: the quad shrinks with the picture's place in it.
    void Quad(const Vector2 (&corners)[4], const TexRegion& region, Color color, bool flipX = false,
              bool flipY = false);
    // Room for one more quad on `texture`: four vertices (top-left, top-right, bottom-right,
    // bottom-left) for the caller to write in place, every field of each.
    DrawVertex* AppendQuad(int texture) {
        if (!batches_.empty()) {
            DrawBatch& b = batches_.back();
            if (b.texture == texture && b.quads && b.vertexCount < kMaxBatchQuads * 4 && size_ + 4 <= capacity_) {
                b.vertexCount += 4;
                b.indexCount += 6;
                DrawVertex* at = vertices_.get() + size_;
                size_ += 4;
                return at;
            }
        }
        return appendQuadSlow(texture);
    }
    // A run of quads on one texture written straight in, with no look at the batches for
    // each: room for up to `most` (fewer where a batch fills up: `room` says), then the
    // number written, at most that, handed back.
    DrawVertex* OpenQuads(int texture, size_t most, size_t& room);
    void CloseQuads(size_t written);
    // Triangles over `vertices` by local indices.
    void Triangles(const std::vector<DrawVertex>& vertices, const std::vector<int>& indices, int texture);

    std::span<const DrawVertex> vertices() const { return {vertices_.get(), size_}; }
    const std::vector<DrawBatch>& batches() const { return batches_; }
    // A batch's indices, counted from its first vertex.
    const int* indicesOf(const DrawBatch& b) const { return b.quads ? QuadPattern() : indices_.data() + b.firstIndex; }
    // Triangles painted since the last Clear.
    size_t triangleCount() const;
    // 0, 1, 2, 0, 2, 3 for each quad in turn, for kMaxBatchQuads quads.
    static const int* QuadPattern();
    static DrawVertex Vertex(Vector2 p, Color c, float u, float v);

private:
    DrawVertex* appendQuadSlow(int texture);
    DrawVertex* grow(size_t count);
    // Vertices are handed out unset and written once: a plain buffer, not a vector that
    // would fill them first.
    std::unique_ptr<DrawVertex[]> vertices_;
    size_t size_ = 0, capacity_ = 0;
    std::vector<int> indices_;
    std::vector<DrawBatch> batches_;
    float left_ = -std::numeric_limits<float>::infinity(), top_ = -std::numeric_limits<float>::infinity();
    float right_ = std::numeric_limits<float>::infinity(), bottom_ = std::numeric_limits<float>::infinity();
};

class Camera;
class RendererModule;

// Every enabled renderer, back to front, as seen by `camera` through the letterbox.
struct Letterbox;
void PaintWorld(const RendererModule& renderers, const Camera& camera, const Letterbox& box, TextureSource& source,
                Painter& out);

}  // namespace engine
