#pragma once
// The row that holds the stage number: a three-digit number needs a tighter row.
#include <cstdint>

#include "engine/core/Component.h"

namespace Quellora {

class StageGroupCustomUIElement : public engine::Component {
public:
    int32_t leftOfMax2DigitStage = 92;
    int32_t leftOf3DigitStage = 79;
    int32_t spacing2Digit = 45;
    int32_t spacing3Digit = -19;

    // Applied when shown, not when the number changes while on screen.
    void OnEnable() override;
};

}  // namespace Quellora
