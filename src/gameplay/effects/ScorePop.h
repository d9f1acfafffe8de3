#pragma once
// The "+N" that pops up where a virus was cut: it grows in, floats up a little and
// fades, then goes. Its WorldText shows the points over a dark copy of itself (a child
// WorldText, "Shadow"), so it reads on every backdrop. With reduced motion it only fades.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector3.h"
#include "engine/render/WorldText.h"

namespace Quellora {

class ScorePop : public engine::Component {
public:
    static constexpr float kSeconds = 0.8f;
    static constexpr float kRise = 0.35f;

    // The points of the cut, shown at once.
    void SetUp(float points);
    void Start() override;
    void Update() override;
    // "+10" for 10, "+2.5" for 2.5.
    static std::string PointsText(float points);

private:
    void apply();
    float age_ = 0;
    engine::Vector3 home_{};
    bool still_ = false;
    std::vector<engine::Ref<engine::WorldText>> labels_;
    std::vector<float> alphas_;  // each label's own opacity at full strength
};

}  // namespace Quellora
