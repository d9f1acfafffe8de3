#pragma once
// A picture in the world, tinted and flipped.
#include "engine/core/Assets.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

class SpriteRenderer : public Renderer {
public:
    SpriteRef sprite;
    Color color = Color::White();
    bool flipX = false, flipY = false;
    // World size before the object's scale: the picture's pixels over pixelsPerUnit.
    Vector2 size() const;
};

}  // namespace engine
