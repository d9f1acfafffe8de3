#pragma once
#include "engine/anim/SkeletonComponent.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderers.h"

namespace engine {

// World skeleton; drawn through the MeshRenderer on its object, as one quad per
// slot that shows an attachment.
class SkeletonAnimation : public SkeletonComponent<Renderer>, public MeshSource {
public:
    void AppendMesh(Color material, std::vector<MeshQuad>& out) override;
};

}  // namespace engine
