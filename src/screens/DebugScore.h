#pragma once
// A debug panel with the star thresholds of the stage in play.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Label.h"

namespace Quellora {

class DebugScore : public engine::Component {
public:
    engine::Ref<engine::ui::Label> min;
    engine::Ref<engine::ui::Label> score_1_star;
    engine::Ref<engine::ui::Label> score_2_star;
    engine::Ref<engine::ui::Label> score_3_star;

    void OnEnable() override;
};

}  // namespace Quellora
