/*
 * Plays named animations through a state pointer borrowed from the skeleton component. Since that
 * component rebuilds its state with the skeleton, play fetches the pointer again before use, and
 * ChangeSkin takes both pointers anew.
 */
#include "gameplay/PlayerSkeletonAnimController.h"

namespace Quellora {

void PlayerSkeletonAnimController::Start() { takeSkeleton(); }

void PlayerSkeletonAnimController::takeSkeleton() {
    skeletonAnimation = GetComponent<engine::SkeletonAnimation>();
    skeletonAnimationState = skeletonAnimation ? skeletonAnimation->state() : nullptr;
    skeleton = skeletonAnimation ? skeletonAnimation->skeleton() : nullptr;
}

void PlayerSkeletonAnimController::play(const std::string& name, bool loop) {
    // Read again: the state is rebuilt whenever the skeleton is.
    if (skeletonAnimation) skeletonAnimationState = skeletonAnimation->state();
    if (!skeletonAnimationState) return;
    skeletonAnimationState->SetAnimation(0, name, loop);
}

void PlayerSkeletonAnimController::PlayIdleAnimation() { play(idleAnimationName, true); }

void PlayerSkeletonAnimController::PlayRunAnimation() { play(runAnimationName, true); }

void PlayerSkeletonAnimController::PlayAttackAnimation() {
    if (skeletonAnimation) skeletonAnimationState = skeletonAnimation->state();
    // Tested here as well as in play, so no return to running is scheduled when the hit cannot be
    // shown.
    if (!skeletonAnimationState) return;
    play(hitAnimationName, false);
    Invoke("PlayRunAnimation", 0.5f, [this] { PlayRunAnimation(); });
}

void PlayerSkeletonAnimController::PlayBlinkEyeAnimation() { play(blinkEyeAnimationName, false); }

void PlayerSkeletonAnimController::ChangeSkin(const std::string& skinName) {
    // Looks the component up itself, so a skin can be set before Start has run.
    if (!skeletonAnimation) skeletonAnimation = GetComponent<engine::SkeletonAnimation>();
    if (!skeletonAnimation) {
        engine::Log::Error("PlayerSkeletonAnimController.ChangeSkin: no SkeletonAnimation on " + gameObject().name());
        return;
    }
    // The name has to be in place before Initialize, which builds the skeleton with it.
    skeletonAnimation->initialSkinName = skinName;
    skeletonAnimation->Initialize(true);
    takeSkeleton();
}

}  // namespace Quellora
