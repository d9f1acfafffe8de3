#include "screens/GamePlayView.h"

#include <gtest/gtest.h>

#include "common/PlayFixture.h"
#include "engine/time/Time.h"

using namespace Quellora;
using testing_support::PlayFixture;

namespace {
struct HudBench {
    PlayFixture f;
    GamePlayView* hud = nullptr;

    HudBench() {
        auto row = f.AddStage(7, 10, 20, 30, 40, {{1, 3}});
        row->max_point = 300;
        auto* go = engine::GameObject::Create("HUD");
        go->SetActive(false);
        hud = go->AddComponent<GamePlayView>();
        auto label = [&](const char* name) {
            return engine::GameObject::Create(name, &go->transform())->AddComponent<engine::TextMesh>();
        };
        hud->txtStageDesc = label("desc");
        hud->txtStage = label("stage");
        hud->txtScore = label("score");
        hud->txtTemperature = label("temp");
        f.ui().gameplayView = hud;
        f.profile().playerData->stage_id = 7;
        f.profile().CurrentStagePlayerTemp = 37;
    }
    void Show() {
        hud->gameObject().SetActive(false);
        hud->gameObject().SetActive(true);
    }
};
}  // namespace

TEST(GamePlayView, NormalModeShowsTheStageAndTheScoreOfItsTarget) {
    HudBench b;
    b.f.gm().selectedGameMode = GameMode::Normal;
    b.Show();
    EXPECT_EQ(b.hud->txtStageDesc->text, "Stage");
    EXPECT_EQ(b.hud->txtStage->text, "7");
    EXPECT_TRUE(b.hud->txtStage->gameObject().activeSelf());
    EXPECT_EQ(b.hud->txtScore->text, "0 / 300");
    b.f.profile().CurrentStageScore = 12.9f;
    b.f.ui().UpdateGamePlayUI();
    EXPECT_EQ(b.hud->txtScore->text, "12 / 300") << "whole points";
    // A stage the table does not know keeps the separator and nothing after it.
    b.f.profile().playerData->stage_id = 70;
    StageDataHelper::Instance()->listData.clear();
    b.Show();
    EXPECT_EQ(b.hud->txtScore->text, "12 / ");
}

TEST(GamePlayView, EndlessModeHidesTheStageAndHasNoTarget) {
    HudBench b;
    b.f.gm().selectedGameMode = GameMode::Endless;
    b.f.profile().CurrentStageScore = 42.5f;
    b.Show();
    EXPECT_EQ(b.hud->txtStageDesc->text, "Endless");
    EXPECT_FALSE(b.hud->txtStage->gameObject().activeSelf());
    EXPECT_EQ(b.hud->txtScore->text, "42");
}

TEST(GamePlayView, GaugeFillsFromThirtySevenToThirtyNineDegrees) {
    HudBench b;
    b.Show();
    struct Case {
        float temp, fill;
        const char* text;
    };
    for (const Case c : {Case{37, 0, "37.0"}, Case{38, 0.5f, "38.0"}, Case{39, 1, "39.0"}, Case{40.5f, 1, "40.5"},
                         Case{36, 0, "36.0"}}) {
        b.f.profile().CurrentStagePlayerTemp = c.temp;
        b.hud->UpdateGamePlayView();
        EXPECT_FLOAT_EQ(b.hud->tempFillAmount, c.fill) << c.temp;
        EXPECT_EQ(b.hud->txtTemperature->text, c.text);
    }
}

TEST(GamePlayView, PauseButtonStopsTimeBeforeThePauseDialogOpens) {
    HudBench b;
    b.f.gm().GameManagerState = GameState::Playing;
    b.hud->PressPause();
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_EQ(b.f.gm().GameManagerState, GameState::Pause);
    EXPECT_EQ(b.f.ui().curShowView, ViewType::PAUSE_GAME);
    b.f.ui().CloseDialog();
    EXPECT_EQ(engine::Time::timeScale(), 1);
}
