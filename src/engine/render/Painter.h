#pragma once
// Turns what the renderers hold into textured triangles in drawable pixels,
// grouped into batches that share a texture, in drawing order. Backends only
// submit the batches, so what is drawn where can be checked without a window.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"

namespace engine {

// Laid out as SDL_Vertex, so a backend can hand the array over as it is.
struct DrawVertex {
    float x = 0, y = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;
    float u = 0, v = 0;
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

// Indices count from the batch's first vertex, so each batch is sent on its own.
struct DrawBatch {
    int texture = -1;
    int firstIndex = 0, indexCount = 0;
    int firstVertex = 0, vertexCount = 0;
};

class Painter {
public:
    void Clear();
    // A quad from its corners (top-left, top-right, bottom-right, bottom-left of the
    // picture) over the region's rectangle (u0,v0)-(u1,v1).
    void Quad(const Vector2 (&corners)[4], int texture, float u0, float v0, float u1, float v1, Color color);
    // The region's clear border is left out: the quad shrinks with the picture's place in it.
    void Quad(const Vector2 (&corners)[4], const TexRegion& region, Color color, bool flipX = false,
              bool flipY = false);
    // Triangles over `vertices` by local indices.
    void Triangles(const std::vector<DrawVertex>& vertices, const std::vector<int>& indices, int texture);

    const std::vector<DrawVertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    const std::vector<DrawBatch>& batches() const { return batches_; }
    static DrawVertex Vertex(Vector2 p, Color c, float u, float v);

private:
    void beginBatch(int texture);
    std::vector<DrawVertex> vertices_;
    std::vector<int> indices_;
    std::vector<DrawBatch> batches_;
};

class Camera;
class RendererModule;

// Every enabled renderer, back to front, as seen by `camera` through the letterbox.
struct Letterbox;
void PaintWorld(const RendererModule& renderers, const Camera& camera, const Letterbox& box, TextureSource& source,
                Painter& out);

}  // namespace engine
