/*
 * Tests the in-game HUD, the row holding the stage number, and the debug panel of star thresholds,
 * each built by hand from engine objects. The components read the profile and the stage table when
 * their object becomes active, so the tests set the data first and then activate. The score text
 * and the temperature gauge can also be refreshed while the HUD is showing.
 */
#include "screens/GamePlayView.h"

#include <gtest/gtest.h>

#include "common/PlayFixture.h"
#include "engine/time/Time.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "screens/DebugScore.h"
#include "screens/StageGroupCustomUIElement.h"

using namespace Quellora;
using testing_support::PlayFixture;

namespace {
// Wires a GamePlayView to bare labels and a gauge, with stage 7 in the table and selected in the
// profile. The view's object stays inactive until Show, so nothing reads the label pointers before
// they are set.
struct HudBench {
    PlayFixture f;
    GamePlayView* hud = nullptr;
    engine::ui::Image* gauge = nullptr;

    HudBench() {
        auto row = f.AddStage(7, 10, 20, 30, 40, {{1, 3}});
        // The number after the slash comes from max_point. 300 differs from every threshold passed
        // to AddStage, so a mix-up would be visible.
        row->max_point = 300;
        auto* go = engine::GameObject::Create("HUD");
        go->SetActive(false);
        hud = go->AddComponent<GamePlayView>();
        auto label = [&](const char* name) {
            return engine::GameObject::Create(name, &go->transform())->AddComponent<engine::ui::Label>();
        };
        hud->txtStageDesc = label("desc");
        hud->txtStage = label("stage");
        hud->txtScore = label("score");
        gauge = engine::GameObject::Create("gauge", &go->transform())->AddComponent<engine::ui::Image>();
        gauge->type = engine::ui::ImageType::Filled;
        hud->imgTempSlider = gauge;
        f.ui().gameplayView = hud;
        f.profile().playerData->stage_id = 7;
        f.profile().CurrentStagePlayerTemp = 37;
    }
    // Switching off first forces a fresh activation even if the HUD is already showing, so that it
    // reads the mode and the stage again.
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
    // Goes through the UI manager, which reaches this HUD by the gameplayView pointer set in
    // HudBench, and needs no new showing. The fraction is cut off, not rounded: 12.9 reads 12.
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
    // Back to a numbered stage: the number comes back.
    b.f.gm().selectedGameMode = GameMode::Normal;
    b.Show();
    EXPECT_TRUE(b.hud->txtStage->gameObject().activeSelf());
    EXPECT_EQ(b.hud->txtScore->text, "42 / 300");
}

TEST(GamePlayView, GaugeFillsFromThirtySevenToThirtyNineDegrees) {
    HudBench b;
    b.Show();
    struct Case {
        float temp, fill;
    };
    // The fill is the share of the way from 37 to 39, so 38 gives (38 - 37) / 2 = 0.5.
    // Temperatures outside that range are held at the ends: 40.5 stays at 1 and 36 at 0.
    for (const Case c : {Case{37, 0}, Case{38, 0.5f}, Case{39, 1}, Case{40.5f, 1}, Case{36, 0}}) {
        b.f.profile().CurrentStagePlayerTemp = c.temp;
        b.hud->UpdateGamePlayView();
        EXPECT_FLOAT_EQ(b.gauge->fillAmount(), c.fill) << c.temp;
        EXPECT_FLOAT_EQ(b.hud->tempFillAmount, c.fill) << c.temp;
    }
}

TEST(GamePlayView, PauseButtonStopsTimeBeforeThePauseDialogOpens) {
    HudBench b;
    b.f.gm().GameManagerState = GameState::Playing;
    // One press has to do three things: set the time scale to 0, put the session into Pause and
    // make the pause dialog the current view. Closing the dialog then brings the time scale back
    // to 1.
    b.hud->PressPause();
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_EQ(b.f.gm().GameManagerState, GameState::Pause);
    EXPECT_EQ(b.f.ui().curShowView, ViewType::PAUSE_GAME);
    b.f.ui().CloseDialog();
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST(StageGroupCustomUIElement, ThreeDigitStagesUseTheTighterRowWhenShown) {
    PlayFixture f;
    auto* go = engine::GameObject::Create("Row");
    go->SetActive(false);
    auto* layout = go->AddComponent<engine::ui::HorizontalLayoutGroup>();
    go->AddComponent<StageGroupCustomUIElement>();
    struct Case {
        int stage, left;
        float spacing;
    };
    // The change lies between 99 and 100. Going back to 7 after 100 on the same object checks that
    // the wide values are written again, not just left over from the start.
    for (const Case c : {Case{99, 92, 45}, Case{100, 79, -19}, Case{7, 92, 45}, Case{1000, 79, -19}}) {
        f.profile().playerData->stage_id = c.stage;
        go->SetActive(true);
        EXPECT_EQ(layout->padding.left, c.left) << c.stage;
        EXPECT_FLOAT_EQ(layout->spacing, c.spacing) << c.stage;
        go->SetActive(false);
    }
    // While shown, a new number does not change the row.
    f.profile().playerData->stage_id = 99;
    go->SetActive(true);
    f.profile().playerData->stage_id = 100;
    // Stage 100 would give a left padding of 79. Still finding 92 after a frame shows that the row
    // is laid out on activation, not per frame.
    f.Step();
    EXPECT_EQ(layout->padding.left, 92);
}

TEST(DebugScore, ShowsTheStarThresholdsOfTheStageInPlay) {
    PlayFixture f;
    // The third to fifth arguments, 20, 35 and 50, are the ones expected on the star labels. The
    // min label reads 0, not the 10 passed before them.
    f.AddStage(4, 10, 20, 35, 50, {{1, 3}});
    f.profile().playerData->stage_id = 4;
    auto* go = engine::GameObject::Create("Debug");
    go->SetActive(false);
    auto* panel = go->AddComponent<DebugScore>();
    engine::ui::Label* labels[4];
    for (auto*& l : labels) l = engine::GameObject::Create("l", &go->transform())->AddComponent<engine::ui::Label>();
    panel->min = labels[0];
    panel->score_1_star = labels[1];
    panel->score_2_star = labels[2];
    panel->score_3_star = labels[3];
    // Activation fills the labels, so all four pointers have to be set before this line.
    go->SetActive(true);
    EXPECT_EQ(labels[0]->text, "0");
    EXPECT_EQ(labels[1]->text, "20");
    EXPECT_EQ(labels[2]->text, "35");
    EXPECT_EQ(labels[3]->text, "50");
}
