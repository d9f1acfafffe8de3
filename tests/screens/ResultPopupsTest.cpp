/*
 * Tests the popups that end a stage, win and lose, along with the rating and message popups. Each
 * one fills its texts and stars when it is shown, from the profile, the game mode or values set
 * beforehand, so the tests prepare that state, show the popup and read the labels and sprites.
 * Taps then check what the buttons lead to, and played sounds and opened pages are read from the
 * world's records.
 */
#include "screens/ResultPopups.h"

#include <gtest/gtest.h>

#include "data/Settings.h"
#include "engine/core/Application.h"
#include "engine/io/LogCapture.h"
#include "screens/ScreensFixture.h"

using namespace Quellora;
using screens_test::ScreensWorld;

namespace {
// Collects the sprite names of the stars under row, from left to right. The objects are named from
// 1, so a count of 3 reads "Star 1" to "Star 3", and each of them must exist.
std::vector<std::string> StarSprites(ScreensWorld& w, const std::string& row, int count) {
    std::vector<std::string> out;
    for (int i = 1; i <= count; ++i)
        out.push_back(w.Find(row + "/Star " + std::to_string(i))->GetComponent<engine::ui::Image>()->sprite);
    return out;
}
const std::string kFull = "ui_star_big_full", kEmpty = "ui_star_big_empty";
}  // namespace

TEST(PopupWin, NamesTheStageJustWonAndLightsTheEarnedStars) {
    ScreensWorld w;
    // The session has already moved on to stage 6 when it shows the popup for 5.
    w.profile().playerData->stage_id = 6;
    w.gm().selectedGameMode = GameMode::Normal;
    for (int stars : {0, 2, 3}) {
        SCOPED_TRACE(stars);
        w.profile().EarnedStar = stars;
        w.ui().ShowWinPopup();
        auto* popup = w.Find("Win Popup")->GetComponent<PopupWin>();
        // The popup shows one less than the stored stage, 6 - 1 = 5, because the win has already
        // moved the profile forward.
        EXPECT_EQ(popup->stageNumber->text, "STAGE 5");
        EXPECT_TRUE(popup->groupNormalMode->activeSelf());
        EXPECT_FALSE(popup->groupEndlessMode->activeSelf());
        std::vector<std::string> want(3, kEmpty);
        // Stars light from the left: 2 earned stars give full, full, empty.
        for (int i = 0; i < stars; ++i) want[i] = kFull;
        EXPECT_EQ(StarSprites(w, "Win Popup/Panel/Normal Mode/Stars", 3), want);
        // Closing the popup makes the next round a new showing, which reads EarnedStar again and
        // plays the victory sound once more. Three rounds give the three plays checked at the end.
        w.ui().CloseDialog();
    }
    EXPECT_EQ(w.Played("victory"), 3);
}

TEST(PopupWin, EndlessScoreRoundsHalvesToEven) {
    ScreensWorld w;
    w.gm().selectedGameMode = GameMode::Endless;
    struct Case {
        float score;
        const char* shown;
    };
    // Both halves go to the even neighbour, 20.5 down to 20 and 21.5 up to 22. Other values go to
    // the nearest whole, so 12.9 reads 13 here, while the HUD cuts the same score to 12.
    for (const Case c : {Case{20.5f, "20"}, Case{21.5f, "22"}, Case{12.9f, "13"}, Case{0, "0"}}) {
        w.profile().CurrentStageScore = c.score;
        w.ui().ShowWinPopup();
        auto* popup = w.Find("Win Popup")->GetComponent<PopupWin>();
        EXPECT_EQ(popup->scoreNumber->text, c.shown) << c.score;
        EXPECT_EQ(popup->txtstageEndless->text, "Endless");
        EXPECT_TRUE(popup->groupEndlessMode->activeSelf());
        EXPECT_FALSE(popup->groupNormalMode->activeSelf());
        w.ui().CloseDialog();
    }
}

TEST(PopupLose, NamesTheStageJustLostAndRetriesIt) {
    ScreensWorld w;
    w.StartStage(5);
    w.Step();
    w.ui().ShowLosePopup();
    // Unlike the win popup, this one shows the stored stage as it is, since losing does not move
    // the profile on. That is also why Retry starts stage 5 again.
    EXPECT_EQ(w.Find("Lose Popup")->GetComponent<PopupLose>()->stageNumber->text, "STAGE 5");
    EXPECT_EQ(w.Played("lose"), 1);
    ASSERT_TRUE(w.Tap("Lose Popup/Panel/Retry Button"));
    EXPECT_FALSE(w.ui().isShowingDialog);
    EXPECT_EQ(w.ui().curShowView, ViewType::GAMEPLAY);
    EXPECT_EQ(w.gm().GameManagerState, GameState::Playing);
    EXPECT_EQ(w.profile().GetStageId(), 5);
    EXPECT_EQ(w.Played("button"), 1);
}

TEST(ResultPopups, PlayNothingWithSoundSwitchedOff) {
    ScreensWorld w;
    w.profile().setIsEnableSound(false);
    w.ui().ShowWinPopup();
    // Home is pressed on both popups so that the button click is covered as well as the two result
    // sounds.
    ASSERT_TRUE(w.Tap("Win Popup/Panel/Home Button"));
    w.ui().ShowLosePopup();
    ASSERT_TRUE(w.Tap("Lose Popup/Panel/Home Button"));
    EXPECT_EQ(w.ui().curShowView, ViewType::MAIN_MENU);
    EXPECT_EQ(w.Played("victory") + w.Played("lose") + w.Played("button"), 0);
}

TEST(PopupRating, ChosenStarsLightUpToThePressedOne) {
    ScreensWorld w;
    w.ui().ShowRatingPopup();
    const std::string row = "Rating Popup/Panel";
    auto* popup = w.Find("Rating Popup")->GetComponent<PopupRating>();
    EXPECT_EQ(StarSprites(w, row, 5), std::vector<std::string>(5, kFull));
    // Five stars are chosen before any press, which matches the fully lit row, and Yes can be
    // pressed straight away.
    EXPECT_EQ(popup->ratedStar, 5);
    EXPECT_TRUE(popup->btnYes->interactable);
    ASSERT_TRUE(w.Tap(row + "/Star 2"));
    EXPECT_EQ(popup->ratedStar, 2);
    // Pressing star 2 lights stars 1 and 2 and turns off the other three, which were lit until
    // then.
    EXPECT_EQ(StarSprites(w, row, 5), (std::vector<std::string>{kFull, kFull, kEmpty, kEmpty, kEmpty}));
    // Shown again, every star lights and the choice stays.
    w.ui().CloseDialog();
    w.ui().ShowRatingPopup();
    EXPECT_EQ(StarSprites(w, row, 5), std::vector<std::string>(5, kFull));
    EXPECT_EQ(popup->ratedStar, 2);
}

TEST(PopupRating, YesOpensTheStorePageOnlyWhenAStoreAddressIsSet) {
    ScreensWorld w;
    engine::LogCapture log;
    Settings::SetCurrent(Settings::Parse("{\"store_base_url\": \"\"}"));
    w.ui().ShowRatingPopup();
    ASSERT_TRUE(w.Tap("Rating Popup/Panel/Yes Button"));
    EXPECT_TRUE(w.eng().openedUrls.empty());
    EXPECT_EQ(log.countContaining("no store address set"), 1);
    EXPECT_FALSE(w.ui().isShowingDialog);

    Settings::SetCurrent(Settings::Parse("{\"store_base_url\": \"https://play.example/\"}"));
    w.ui().ShowRatingPopup();
    // The lowest rating is chosen on purpose: the store page opens whatever the number of stars.
    ASSERT_TRUE(w.Tap("Rating Popup/Panel/Star 1"));
    ASSERT_TRUE(w.Tap("Rating Popup/Panel/Yes Button"));
    // The settings are shared by the whole program and would outlast this world, so the override
    // is taken back before the results are compared.
    Settings::SetCurrent(std::nullopt);
    // The same page the share button sends people to.
    EXPECT_EQ(w.eng().openedUrls, std::vector<std::string>{"https://play.example/store/apps/details?id=" +
                                                           engine::Application::identifier()});
    EXPECT_FALSE(w.ui().isShowingDialog);
}

TEST(PopupRating, NoClosesWithoutOpeningAnything) {
    ScreensWorld w;
    w.ui().ShowRatingPopup();
    ASSERT_TRUE(w.Tap("Rating Popup/Panel/No Button"));
    EXPECT_FALSE(w.ui().isShowingDialog);
    EXPECT_TRUE(w.eng().openedUrls.empty());
}

TEST(PopupMessage, ShowsWhatItWasLastSetUpWith) {
    ScreensWorld w;
    auto* go = engine::GameObject::Create("Message");
    // The labels have to be in place before the first activation, because that is when the popup
    // writes its texts into them.
    go->SetActive(false);
    auto* popup = go->AddComponent<PopupMessage>();
    popup->txtTitle = engine::GameObject::Create("t", &go->transform())->AddComponent<engine::ui::Label>();
    popup->txtMessage = engine::GameObject::Create("m", &go->transform())->AddComponent<engine::ui::Label>();
    go->SetActive(true);
    EXPECT_EQ(popup->txtTitle->text, "Dummy title");
    EXPECT_EQ(popup->txtMessage->text, "Dummy Message");
    // SetUp just keeps the two texts. The labels change at the next activation, so a caller has to
    // set the popup up before showing it.
    popup->SetUp("Offline", "Try again later");
    EXPECT_EQ(popup->txtTitle->text, "Dummy title") << "shown at the next showing";
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(popup->txtTitle->text, "Offline");
    EXPECT_EQ(popup->txtMessage->text, "Try again later");
}
