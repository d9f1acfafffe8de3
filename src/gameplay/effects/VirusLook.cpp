/*
 * Applies the accessibility options once, at start: with neither on it leaves the skeleton alone,
 * otherwise it sets the marked skin, stops track 0, or does both.
 */
#include "gameplay/effects/VirusLook.h"

#include "engine/anim/SkeletonAnimation.h"
#include "profile/AccessibilityOptions.h"

namespace Quellora {

void VirusLook::Start() {
    const bool marks = AccessibilityOptions::KindMarks(), still = AccessibilityOptions::ReducedMotion();
    if (!marks && !still) return;
    auto* anim = GetComponent<engine::SkeletonAnimation>();
    if (!anim) return;
    if (engine::Skeleton* sk = anim->skeleton(); sk && marks) sk->SetSkin(kMarkedSkin);
    // The set-up pose, held: no idle pulse.
    if (engine::AnimationState* state = anim->state(); state && still) {
        // Cleared before the pose is reset, so that track 0 has no animation left to move the
        // skeleton off it.
        state->ClearTrack(0);
        if (engine::Skeleton* sk = anim->skeleton()) sk->SetToSetupPose();
    }
}

}  // namespace Quellora
