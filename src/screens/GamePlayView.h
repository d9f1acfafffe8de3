#pragma once
// The in-game HUD: stage label, score with the stage's target and a bar of it against
// the pass and star marks, body temperature gauge, and the call-out of a combo.
#include <string>

#include "data/GameTypes.h"
#include "data/StageData.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace Quellora {

class ComboFlash;
class ScoreBar;

class GamePlayView : public engine::Component {
public:
    engine::Ref<engine::ui::Label> txtStageDesc;
    engine::Ref<engine::ui::Label> txtStage;
    engine::Ref<engine::ui::Label> txtScore;
    engine::Ref<engine::ui::Image> imgTempSlider;
    engine::Ref<ScoreBar> scoreBar;
    engine::Ref<ComboFlash> comboFlash;
    // The gauge's fill as last set, for a HUD drawn elsewhere (the window's own).
    float tempFillAmount = 0;
    GameMode gameMode = GameMode::Normal;
    StageDataRef stageData;

    // Recomputes every label from the session and the profile.
    void OnEnable() override;
    // Score and gauge; called through the view manager and by the stage.
    void UpdateGamePlayView();
    void updatePlayerTemp();
    // Pause button: pauses the session, then opens the pause dialog.
    void PressPause();
    // A run of `count` cuts made a combo.
    void ShowCombo(int count);

    // "12" for 12.9: the HUD shows whole points.
    static std::string ScoreText(float score);
    // 0 at the starting temperature, 1 at the deadly one, kept within.
    static float GaugeFill(float temperature);

private:
    void writeNormalScore();
};

}  // namespace Quellora
