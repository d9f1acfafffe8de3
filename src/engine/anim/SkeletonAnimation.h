#pragma once
#include "engine/anim/SkeletonComponent.h"
#include "engine/render/Renderers.h"

namespace engine {

// World skeleton; drawn through the MeshRenderer on its object.
class SkeletonAnimation : public SkeletonComponent<Renderer> {};

}  // namespace engine
