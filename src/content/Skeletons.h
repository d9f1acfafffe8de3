#pragma once
// The game's skeletons: the character and the virus.
#include <memory>

#include "engine/anim/SkeletonData.h"

namespace Quellora::content {

// Animations "idle", "blink", "hit", "run"; skins "1" to "10".
std::shared_ptr<const engine::SkeletonData> CharacterSkeleton();
// Animations "idle" and "die"; skin "default".
std::shared_ptr<const engine::SkeletonData> VirusSkeleton();

}  // namespace Quellora::content
