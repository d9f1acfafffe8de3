#pragma once
// How a virus looks for the player's seeing aids, chosen when it starts: with the
// kind-marks option it wears its kind's mark (a badge of its own shape, so kinds of
// like colours are told apart; its silhouette and hit shape stay), and with reduced
// motion it holds still instead of pulsing. The cut's animation plays either way.
#include "engine/core/Component.h"

namespace Quellora {

class VirusLook : public engine::Component {
public:
    // The skin of the virus skeletons that carries the kind's mark.
    static constexpr const char* kMarkedSkin = "marked";

    void Start() override;
};

}  // namespace Quellora
