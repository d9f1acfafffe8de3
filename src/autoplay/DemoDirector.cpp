/*
 * Plays stages one after another and logs how each ended. A frame either starts a stage, when the
 * game is ready or the last result has been dismissed, or reports a finished stage and closes its
 * dialogs. The second step leads back to the first: a later Update finds no dialog and starts the
 * next stage.
 */
#include "autoplay/DemoDirector.h"

#include <string>

#include "engine/core/Application.h"
#include "engine/io/Log.h"
#include "gameplay/GameManager.h"
#include "gameplay/Stage.h"
#include "profile/PlayerProfileHelper.h"
#include "screens/UIManager.h"

namespace Quellora::autoplay {

void DemoDirector::Update() {
    auto* gm = GameManager::Instance();
    auto* ui = UIManager::Instance();
    if (gm->GameManagerState == GameState::Ready || (waitingForResult_ && !ui->isShowingDialog && !playing())) {
        // Tested before the countdown: with 2, two stages start and the third pass quits, after
        // the second result is closed. A negative count never reaches 0.
        if (stagesToPlay == 0) {
            engine::Application::Quit();
            return;
        }
        if (stagesToPlay > 0) --stagesToPlay;
        engine::Log::Info("Demo: starting stage " + std::to_string(PlayerProfileHelper::Instance()->GetStageId()));
        gm->StartGame();
        ui->ShowGamePlay();
        waitingForResult_ = true;
        return;
    }
    if (waitingForResult_ && gm->GameManagerState == GameState::CompleteStage && ui->isShowingDialog) {
        Stage* stage = gm->stage.get();
        if (stage) {
            const bool won = stage->state == StageStatus::Win;
            engine::Log::Info(
                "Demo: stage " +
                (won ? std::string("won with ") + std::to_string(stage->EarnStar) + " star(s)" : std::string("lost")) +
                ", score " + std::to_string(static_cast<int>(stage->score)));
        }
        while (ui->isShowingDialog) ui->CloseDialog();
    }
}

bool DemoDirector::playing() const {
    auto* gm = Quellora::GameManager::Instance();
    return gm->stage && gm->stage->state == Quellora::StageStatus::Playing;
}

}  // namespace Quellora::autoplay
