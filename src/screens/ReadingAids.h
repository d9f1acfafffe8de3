#pragma once
// Follows the larger-text option for the whole UI: the UI draws every label that
// much larger (as far as its box has room) while the option is on. One on each
// scene's canvas; it checks the options once a frame, at the cost of a compare.
#include <cstdint>

#include "engine/core/Component.h"

namespace Quellora {

class ReadingAids : public engine::Component {
public:
    void OnEnable() override;
    void Update() override;

private:
    void apply();
    uint64_t seen_ = 0;
};

}  // namespace Quellora
