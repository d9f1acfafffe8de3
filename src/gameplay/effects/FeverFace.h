#pragma once
// The character's face follows its fever: a warm head and a sick mouth from
// 37.5 degrees, a hot head and tired eyes from 38.5. Applied after the
// animations have posed the skeleton, and only to the calm faces, so a blink
// or a hit still shows.
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Skeleton;
struct Slot;
}  // namespace engine

namespace Quellora {

class FeverFace : public engine::Component {
public:
    static constexpr float kWarmFrom = 37.5f, kHotFrom = 38.5f;
    void LateUpdate() override;

private:
    void dress(const engine::Skeleton& sk, std::vector<engine::Slot>& slots);
    // Takes this face's marks off a pose it dressed, as if it were freshly made.
    void undress(std::vector<engine::Slot>& slots) const;
    struct Mark {
        size_t slot;
        std::string before, after;
    };
    std::vector<Mark> marks_;
    bool warm_ = false, hot_ = false;
    bool hooked_ = false;
};

}  // namespace Quellora
