#pragma once
// Under the HUD's score: a thin bar of the score against the stage's pass mark
// and its three star marks. The fill turns from the warning colour to the
// winning one at the pass mark; each star lights as its mark is reached.
#include "data/StageData.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"

namespace Quellora {

class ScoreBar : public engine::Component {
public:
    engine::Ref<engine::ui::Image> fill;  // a horizontal fill over the whole track
    engine::Ref<engine::GameObject> passTick;
    engine::Ref<engine::GameObject> starTicks[3];
    engine::Ref<engine::ui::Image> starImages[3];
    // The track's length in canvas pixels and the ticks' size, to place them along it.
    float trackWidth = 400;
    engine::Vector2 passTickSize{8, 40}, starSize{44, 44};
    engine::Color belowPass = engine::Color::Hex(0xFF9F43);
    engine::Color passed = engine::Color::Hex(0x5CC46A);
    const char* starLit = "ui_star_small_full";
    const char* starUnlit = "ui_star_small_empty";

    // The stage's marks and the score now; no row: the bar is hidden.
    void Show(const StageData* row, float score);
    // The end of the bar: the stage's target, or its highest mark if that is higher.
    static float Top(const StageData& row);
    // Where a score sits along the bar, 0 to 1.
    static float Along(float score, const StageData& row);
};

}  // namespace Quellora
