#pragma once
// Draws the mesh a skeleton or another component of its object makes.
#include "engine/core/Assets.h"
#include "engine/render/Renderer.h"

namespace engine {

// Draws the mesh made by a skeleton or other component on the same object.
class MeshRenderer : public Renderer {
public:
    MaterialRef material;
};

}  // namespace engine
