#include "data/GameTestingConfigs.h"

namespace Quellora {

// Summed wide: two large weights must not overflow.
int64_t DroppingTypeRate::GetTotalRate() const { return static_cast<int64_t>(gravity_rate) + fade_in_duration_rate; }

}  // namespace Quellora
