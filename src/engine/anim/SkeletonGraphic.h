#pragma once
#include "engine/anim/SkeletonComponent.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// UI skeleton (shop previews): the same API, drawn by the UI.
class SkeletonGraphic : public SkeletonComponent<Component> {
public:
    Color color = Color::White();
};

}  // namespace engine
