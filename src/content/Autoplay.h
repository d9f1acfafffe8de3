#pragma once
// A scripted player for headless runs (integration tests, benchmarks, balancing):
// it watches the falling viruses and swipes touch 0 through the most urgent one
// it can reach below the cutting limit.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Quellora {
class Virus;
}

namespace Quellora::content {

class AutoplayBot : public engine::Component {
public:
    // Leave the kind whose cut ends the play alone.
    bool avoidGameOverKind = true;
    // Kinds the bot goes for; empty: every kind.
    std::vector<int> onlyKinds;
    // Frames a swipe spends moving (after the frame the finger goes down).
    int swipeFrames = 3;
    // Half the length of a horizontal swipe, centred on the target.
    float swipeHalfLength = 0.9f;
    // Lowest height worth a swipe: below it the virus meets the character first.
    float lowestTargetY = -3.2f;
    // Seconds before the same virus is swiped again (a shield needs a second cut).
    float retargetDelay = 0.3f;
    // False: the bot only lifts a finger it holds.
    bool playing = true;

    int swipeCount() const { return swipes_; }

    void Update() override;

private:
    struct Recent {
        engine::Ref<engine::GameObject> target;
        double at;
    };
    engine::GameObject* pickTarget(engine::Vector2& aim);
    float leadSeconds() const;
    bool strokeIsClear(engine::Vector2 a, engine::Vector2 b) const;
    void sendTouch(bool begin, engine::Vector2 world);
    void lift();

    std::vector<engine::Vector2> path_;
    size_t next_ = 0;
    bool down_ = false;
    int swipes_ = 0;
    std::vector<Recent> recent_;
    // The Virus of each entry of the stage's list, looked up once.
    mutable std::vector<engine::Ref<Virus>> virus_;
};

}  // namespace Quellora::content
