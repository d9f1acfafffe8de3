#pragma once
// The play's heads-up display on the reference canvas, built from the UI
// toolkit and the ui art: a top bar with the stage and the score, a pause
// button, the temperature gauge under the character, and the pause and result
// panels. It only shows what it is told; the owner feeds it each frame.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace Quellora::content {

struct HudState {
    std::string stage;          // "Stage 3", or the endless mode's words
    std::string score;          // as the play writes it
    std::string temperature;    // "37.5"
    float temperatureFill = 0;  // 0..1 of the way to the fever that loses
    bool paused = false;
    std::string banner;  // the result, shown in the middle when not empty
    int stars = -1;      // with a won banner: 0..3 stars; < 0 shows none
};

class PlayHud : public engine::Component {
public:
    // Called when the pause button (or the pause panel's resume button) is clicked.
    std::function<void()> onPause;

    // A canvas of its own with the whole HUD under it.
    static PlayHud* Create(const std::string& name = "Play HUD");
    void Show(const HudState& state);

    // Keeps the screens' own canvas (the views and popups under `view`'s canvas) hidden and
    // deaf to presses while this HUD stands in for them.
    static void HideScreensCanvas(engine::Component* view);

    engine::ui::Button* pauseButton() const { return pause_.get(); }
    engine::ui::Button* resumeButton() const { return resume_.get(); }
    const HudState& shown() const { return state_; }

private:
    void build();

    HudState state_;
    engine::Ref<engine::ui::Button> pause_, resume_;
    engine::Ref<engine::ui::Image> pauseIcon_, gaugeFill_;
    engine::Ref<engine::ui::Label> stage_, score_, temperature_, banner_;
    engine::Ref<engine::GameObject> pausePanel_, resultPanel_;
    engine::Ref<engine::ui::Image> stars_[3];
};

}  // namespace Quellora::content
