#pragma once
// The menu's row of stages with the best stars earned on each (recorded when a
// stage's result is decided: profile/StageRecords.h).
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "profile/StageRecords.h"

namespace Quellora {

// One stage of the menu's row: its number and its stars, or a lock for a stage
// not reached yet.
struct StageChip {
    engine::Ref<engine::ui::Image> panel;
    engine::Ref<engine::ui::Label> number;
    engine::Ref<engine::GameObject> stars[3];
    engine::Ref<engine::ui::Image> starImages[3];
    engine::Ref<engine::GameObject> lock;
};

// The row of stages around the one the play button starts: the last ones won,
// with their stars, that one highlighted, then the next locked.
class MenuStageRow : public engine::Component {
public:
    static constexpr int kChips = 5;
    // Chips shown before the current stage, when there are that many.
    static constexpr int kBehind = 3;
    StageChip chips[kChips];
    const char* currentPanel = "ui_panel";
    const char* wonPanel = "ui_panel_blue";
    const char* lockedPanel = "ui_panel_dark";
    // The number's colour on a reached stage's light panel and on a locked one's dark panel.
    engine::Color reachedInk = engine::Color::Hex(0x2B2D5C);
    engine::Color lockedInk = engine::Color::Hex(0xFFFFFF, 0.7f);

    void OnEnable() override { refresh(); }
    void Update() override;
    // The first stage of the row while `current` is the stage to play.
    static int FirstShown(int current);

private:
    void refresh();
    int shownFor_ = -1;
};

}  // namespace Quellora
