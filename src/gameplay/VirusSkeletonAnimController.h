#pragma once
// Plays a virus's death animation when it is cut.
#include <string>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Quellora {

class VirusSkeletonAnimController : public engine::Component {
public:
    std::string dieAnimationName;
    engine::Ref<engine::SkeletonAnimation> skeletonAnimation;
    // Owned by skeletonAnimation.
    engine::AnimationState* skeletonAnimationState = nullptr;
    engine::Skeleton* skeleton = nullptr;

    void Start() override;
    void PlayHitAnimation();
};

}  // namespace Quellora
