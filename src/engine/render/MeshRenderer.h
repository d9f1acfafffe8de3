#pragma once
// Draws the mesh that another component of its object makes (a skeleton).
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

// One quad of a mesh, in its object's local plane.
struct MeshQuad {
    Vector2 corners[4];              // clockwise from the top-left
    const Sprite* sprite = nullptr;  // none: a plain disc
    Color color = Color::White();
};

// What a mesh renderer asks of the component on its object that makes its mesh.
class MeshSource {
public:
    virtual ~MeshSource() = default;
    // Appends the mesh as it stands now, back to front; `material` is the
    // renderer's tint, to be taken into each quad's colour.
    virtual void AppendMesh(Color material, std::vector<MeshQuad>& out) = 0;
};

class MeshRenderer : public Renderer {
public:
    MaterialRef material;
};

}  // namespace engine
