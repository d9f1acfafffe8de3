/*
 * Fetches the skeleton animation at start and plays the virus's death clip on request; without an
 * animation state the request does nothing.
 */
#include "gameplay/VirusSkeletonAnimController.h"

namespace Quellora {

void VirusSkeletonAnimController::Start() {
    skeletonAnimation = GetComponent<engine::SkeletonAnimation>();
    skeletonAnimationState = skeletonAnimation ? skeletonAnimation->state() : nullptr;
    skeleton = skeletonAnimation ? skeletonAnimation->skeleton() : nullptr;
}

void VirusSkeletonAnimController::PlayHitAnimation() {
    // Read again: the state is rebuilt whenever the skeleton is.
    if (skeletonAnimation) skeletonAnimationState = skeletonAnimation->state();
    if (!skeletonAnimationState) return;
    // Track 0, without looping, so the clip runs once.
    skeletonAnimationState->SetAnimation(0, dieAnimationName, false);
}

}  // namespace Quellora
