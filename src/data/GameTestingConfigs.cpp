#include "data/GameTestingConfigs.h"

namespace Quellora {

int DroppingTypeRate::GetTotalRate() const { return gravity_rate + fade_in_duration_rate; }

}  // namespace Quellora
