#pragma once
// Drives the character's skeletal animation on track 0 and swaps its skin.
#include <string>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Quellora {

class PlayerSkeletonAnimController : public engine::Component {
public:
    std::string idleAnimationName;
    std::string blinkEyeAnimationName;
    std::string hitAnimationName;
    std::string runAnimationName;
    engine::Ref<engine::SkeletonAnimation> skeletonAnimation;
    // Owned by skeletonAnimation; taken anew whenever it is rebuilt.
    engine::AnimationState* skeletonAnimationState = nullptr;
    engine::Skeleton* skeleton = nullptr;

    void Start() override;

    void PlayIdleAnimation();
    void PlayRunAnimation();
    // The hit once, then back to running 0.5 s later.
    void PlayAttackAnimation();
    void PlayBlinkEyeAnimation();
    // Rebuilds the skeleton with that skin (an animation set before does not carry over).
    void ChangeSkin(const std::string& skinName);

private:
    void takeSkeleton();
    void play(const std::string& name, bool loop);
};

}  // namespace Quellora
