// The best results per stage, recorded when the session decides a result, and the
// menu's stage row that shows the stars.
#include "screens/StageStars.h"

#include <gtest/gtest.h>

#include <climits>

#include "common/GameplayWorld.h"
#include "engine/core/Transform.h"
#include "screens/UIManager.h"
#include "screens/ViewType.h"

using namespace Quellora;
using Quellora::MenuStageRow;
using testing_support::GameplayWorld;

namespace {

struct RowWorld : GameplayWorld {
    MenuStageRow* row() {
        engine::Transform* t = UIManager::Instance()->transform().Find("Main Menu/Stage Row");
        return t ? t->gameObject().GetComponent<MenuStageRow>() : nullptr;
    }
    // Ends the stage `stageId` as the stage does when it decides a result, scoring `score`.
    void Finish(int stageId, bool won, int stars, float score = 0) {
        StartStage(stageId);
        profile().CurrentStageScore = score;
        profile().EarnedStar = stars;
        gm().SubmitCompleteStage(won);
        Step();
        while (UIManager::Instance()->isShowingDialog) UIManager::Instance()->CloseDialog();
    }
    void Win(int stageId, int stars) { Finish(stageId, true, stars); }
    int LitStars(int chip) {
        int lit = 0;
        for (auto& img : row()->chips[chip].starImages) lit += img->sprite == "ui_star_small_full";
        return lit;
    }
};

}  // namespace

TEST(StageStars, TheResultIsKeptWhenItIsDecidedBeforeAnyPopup) {
    RowWorld w;
    // Stage 3 brings the rating prompt (the win popup waits behind it) and may bring an ad:
    // the stars and the best are stored already, whatever the player does next.
    w.StartStage(3);
    w.profile().CurrentStageScore = 80;
    w.profile().EarnedStar = 2;
    w.gm().SubmitCompleteStage(true);
    EXPECT_EQ(UIManager::Instance()->curShowView, ViewType::RATING);
    EXPECT_EQ(Quellora::BestStars(3), 2);
    EXPECT_EQ(Quellora::BestScore(3), 80);
    EXPECT_EQ(w.gm().lastRecord.previous, -1) << "the stage's first play";
    EXPECT_FALSE(w.gm().lastRecord.newBest);
}

TEST(StageStars, EachStageKeepsItsBestStarsAndScore) {
    RowWorld w;
    w.Win(1, 2);
    w.Win(1, 1);
    w.Win(2, 3);
    EXPECT_EQ(Quellora::BestStars(1), 2) << "a weaker replay does not lower it";
    EXPECT_EQ(Quellora::BestStars(2), 3);
    EXPECT_EQ(Quellora::BestStars(3), 0);
    // A lost play counts towards the stage's best score (a retry is how it is played again),
    // never towards its stars; a better retry is a new best.
    w.Finish(4, false, 0, 24);
    EXPECT_EQ(Quellora::BestScore(4), 24);
    EXPECT_EQ(Quellora::BestStars(4), 0);
    w.Finish(4, false, 0, 20);
    EXPECT_FALSE(w.gm().lastRecord.newBest);
    EXPECT_EQ(w.gm().lastRecord.best, 24);
    w.Finish(4, true, 1, 40);
    EXPECT_TRUE(w.gm().lastRecord.newBest);
    EXPECT_EQ(w.gm().lastRecord.previous, 24);
    EXPECT_EQ(Quellora::BestScore(4), 40);
    // An endless run keeps its own best and no stage's stars.
    w.profile().playerData->stage_id = 10;
    w.StartEndless();
    w.profile().CurrentStageScore = 55;
    w.profile().EarnedStar = 3;
    w.gm().SubmitCompleteStage(false);
    EXPECT_EQ(Quellora::BestEndlessScore(), 55);
    EXPECT_EQ(Quellora::BestStars(10), 0);
    EXPECT_EQ(Quellora::BestScore(10), -1);
}

TEST(StageStars, TheMenuRowShowsTheStagesAroundTheNextOne) {
    RowWorld w;
    ASSERT_NE(w.row(), nullptr);
    w.Win(1, 3);
    w.Win(2, 1);
    w.Win(3, 2);
    w.Win(4, 0);
    w.profile().playerData->stage_id = 5;
    UIManager::Instance()->ShowMainMenu();
    w.gm().ClearOldData();
    w.Step();
    MenuStageRow& row = *w.row();
    EXPECT_EQ(row.chips[0].number->text, "2") << "three won stages, the next one, one locked";
    EXPECT_EQ(w.LitStars(0), 1);
    EXPECT_EQ(w.LitStars(1), 2);
    EXPECT_EQ(w.LitStars(2), 0);
    EXPECT_EQ(row.chips[3].number->text, "5");
    EXPECT_EQ(row.chips[3].panel->sprite, row.currentPanel);
    EXPECT_FALSE(row.chips[3].lock->activeSelf());
    EXPECT_TRUE(row.chips[4].lock->activeSelf());
    EXPECT_FALSE(row.chips[4].stars[0]->activeSelf());

    // The row follows the profile while it is up.
    w.profile().playerData->stage_id = 2;
    w.Step();
    EXPECT_EQ(row.chips[0].number->text, "1");
    EXPECT_EQ(w.LitStars(0), 3);
}

TEST(StageStars, TheRowStaysWholeAtBothEndsOfTheNumbers) {
    const struct { int current, first; } cases[] = {{1, 1}, {2, 1}, {4, 1}, {5, 2}, {30, 27}, {INT_MAX, INT_MAX - 4}};
    for (const auto& c : cases) EXPECT_EQ(MenuStageRow::FirstShown(c.current), c.first) << c.current;
}
