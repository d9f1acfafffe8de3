#include "data/GlobalGameplayConfig.h"

namespace Quellora {

// A literal, so it is constant-initialised and safe to read from other statics.
const float GlobalGameplayConfig::EndlessModeSpeed = 0.099999994f;

}  // namespace Quellora
