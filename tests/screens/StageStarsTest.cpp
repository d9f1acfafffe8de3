// The best stars per stage, recorded by the win popup and shown on the menu's stage row.
#include "screens/StageStars.h"

#include <gtest/gtest.h>

#include <climits>

#include "common/GameplayWorld.h"
#include "engine/core/Transform.h"
#include "screens/UIManager.h"

using namespace Quellora;
using Quellora::MenuStageRow;
using testing_support::GameplayWorld;

namespace {

struct RowWorld : GameplayWorld {
    MenuStageRow* row() {
        engine::Transform* t = UIManager::Instance()->transform().Find("Main Menu/Stage Row");
        return t ? t->gameObject().GetComponent<MenuStageRow>() : nullptr;
    }
    // Wins the stage in play with `stars` as the win popup sees it.
    void Win(int stageId, int stars) {
        StartStage(stageId);
        profile().playerData->stage_id = stageId + 1;
        profile().EarnedStar = stars;
        UIManager::Instance()->ShowWinPopup();
        Step();
        UIManager::Instance()->CloseDialog();
    }
    int LitStars(int chip) {
        int lit = 0;
        for (auto& img : row()->chips[chip].starImages) lit += img->sprite == "ui_star_small_full";
        return lit;
    }
};

}  // namespace

TEST(StageStars, TheWinPopupKeepsTheBestResultOfEachStage) {
    RowWorld w;
    w.Win(1, 2);
    w.Win(1, 1);
    w.Win(2, 3);
    EXPECT_EQ(Quellora::BestStars(1), 2) << "a weaker replay does not lower it";
    EXPECT_EQ(Quellora::BestStars(2), 3);
    EXPECT_EQ(Quellora::BestStars(3), 0);
    // An endless run's popup records nothing.
    w.profile().playerData->stage_id = 10;
    w.StartEndless();
    w.profile().EarnedStar = 3;
    UIManager::Instance()->ShowWinPopup();
    w.Step();
    EXPECT_EQ(Quellora::BestStars(9), 0);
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
