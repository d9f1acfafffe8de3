#pragma once
// The in-game HUD: stage label, score with the stage's target, body temperature.
#include <string>

#include "data/GameTypes.h"
#include "data/StageData.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Renderers.h"

namespace Quellora {

class GamePlayView : public engine::Component {
public:
    engine::Ref<engine::TextMesh> txtStageDesc;
    engine::Ref<engine::TextMesh> txtStage;
    engine::Ref<engine::TextMesh> txtScore;
    // Until the gauge image exists the temperature is written as text, and the
    // gauge's fill kept here for whoever draws it.
    engine::Ref<engine::TextMesh> txtTemperature;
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

    // "12" for 12.9: the HUD shows whole points.
    static std::string ScoreText(float score);
    // "37.5" style: one decimal.
    static std::string TemperatureText(float temp);

private:
    void writeNormalScore();
};

}  // namespace Quellora
