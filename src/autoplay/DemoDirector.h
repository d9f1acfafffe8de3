#pragma once
// The headless run's player: presses "start" and "next stage" as a player would,
// reporting each result, while the scripted player swipes.
#include "engine/core/Component.h"

namespace Quellora::autoplay {

class DemoDirector : public engine::Component {
public:
    int stagesToPlay = -1;  // < 0: no end
    void Update() override;

private:
    bool playing() const;
    bool waitingForResult_ = false;
};

}  // namespace Quellora::autoplay
