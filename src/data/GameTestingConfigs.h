#pragma once
// The testing configuration record: odds of how a cut virus's remains leave.
#include <cstdint>

namespace Quellora {

enum class DroppingPartType : int32_t { Gravity = 0, FadeInDuration = 1 };

struct DroppingTypeRate {
    int gravity_rate = 0;
    int fade_in_duration_rate = 0;
    int64_t GetTotalRate() const;
};

struct GameTestingConfigs {
    DroppingTypeRate droppingTypeRate;
    int otherConfig = 0;
};

}  // namespace Quellora
