#pragma once
// The game's skeletons: the character and the virus.
#include <memory>

#include "engine/anim/SkeletonData.h"

namespace Quellora::content {

// Animations "idle", "blink", "hit", "run"; skins "1" to "10", each with its
// suit, limbs and accessory pictures.
std::shared_ptr<const engine::SkeletonData> CharacterSkeleton();
// The virus skeleton drawn as `kind` (1..11; others as kind 1): its parts and
// faces, at the kind's scale. Animations "idle" and "die"; skins "default" and
// "marked" (VirusLook::kMarkedSkin: the same with the kind's mark).
std::shared_ptr<const engine::SkeletonData> VirusSkeleton(int kind = 1);
// How much the kind's drawing is scaled from the shared skeleton's units.
float VirusSkeletonScale(int kind);

}  // namespace Quellora::content
