/*
 * Drives the main menu and the splash view inside a full screens world by running simulated time
 * and tapping buttons by their path. Covered are the delayed start of music and banner, the game
 * mode each play button selects, the order of the shop events, and the timed change from splash to
 * menu.
 */
#include "screens/MainMenuView.h"

#include <gtest/gtest.h>

#include "content/ScreensScene.h"
#include "screens/ScreensFixture.h"
#include "services/AnalyticManager.h"
#include "services/NewAdsManager.h"

using namespace Quellora;
using screens_test::ScreensWorld;

TEST(MainMenuView, StartsTheMusicAfterHalfASecondAndAllowsTheBannerAfterOne) {
    ScreensWorld w;
    const std::string bgm = AudioHandler::Instance()->audioSettings->BGM.clip->name;
    // The runs add up: 0.4 s is before the music's start, 0.6 s is after it but before the banner
    // is allowed, and 1.1 s is past both.
    w.RunSeconds(0.4f);
    EXPECT_EQ(w.Played(bgm), 0);
    w.RunSeconds(0.2f);
    EXPECT_EQ(w.Played(bgm), 1);
    EXPECT_TRUE(w.profile().isPlayingBGM);
    EXPECT_FALSE(NewAdsManager::Instance()->isAllowBanner);
    w.RunSeconds(0.5f);
    EXPECT_TRUE(NewAdsManager::Instance()->isAllowBanner);
    // A later visit to the menu does not start them again.
    ASSERT_TRUE(w.Tap("Main Menu/Start Button"));
    w.ui().ShowMainMenu();
    // Longer than both delays, so a second start of the music would have been counted by now.
    w.RunSeconds(1.5f);
    EXPECT_EQ(w.Played(bgm), 1);
}

TEST(MainMenuView, StartAndEndlessPlayTheirModeOnTheHud) {
    ScreensWorld w;
    w.profile().playerData->stage_id = 3;
    ASSERT_TRUE(w.Tap("Main Menu/Start Button"));
    EXPECT_EQ(w.ui().curShowView, ViewType::GAMEPLAY);
    EXPECT_EQ(w.gm().selectedGameMode, GameMode::Normal);
    EXPECT_EQ(w.gm().GameManagerState, GameState::Playing);
    EXPECT_EQ(w.Find("Gameplay HUD/Stage Row/Stage")->GetComponent<engine::ui::Label>()->text, "3");
    w.ui().ShowMainMenu();
    ASSERT_TRUE(w.Tap("Main Menu/Endless Button"));
    EXPECT_EQ(w.ui().curShowView, ViewType::GAMEPLAY);
    EXPECT_EQ(w.gm().selectedGameMode, GameMode::Endless);
    EXPECT_EQ(w.Find("Gameplay HUD/Stage Row/Stage Desc")->GetComponent<engine::ui::Label>()->text, "Endless");
    EXPECT_FALSE(w.Find("Gameplay HUD/Stage Row/Stage")->activeSelf());
    EXPECT_EQ(w.Played("button"), 2);
}

TEST(MainMenuView, ShopPressSendsItsClickBeforeTheShopShownEvent) {
    ScreensWorld w;
    ASSERT_TRUE(w.Tap("Main Menu/Shop Button"));
    std::vector<std::string> names;
    // Other events may be sent as well, so only names containing "shop" are kept. Comparing the
    // whole list checks the order and also that neither event is sent twice.
    for (const auto& e : AnalyticManager::Instance()->sentEvents())
        if (e.name.find("shop") != std::string::npos) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{AnalyticManager::Event_click_show_shop_dialog,
                                               AnalyticManager::Event_show_shop_dialog}));
    EXPECT_EQ(w.ui().curShowView, ViewType::SHOP);
}

TEST(SplashView, HandsOverToTheMainMenuAfterOneSecond) {
    ScreensWorld w;
    // Starting in a stage makes the current view GAMEPLAY, so the later change to MAIN_MENU can be
    // put down to the splash.
    w.StartStage(2);
    content::BuildSplashView(&w.ui().transform());
    w.RunSeconds(0.9f);
    EXPECT_EQ(w.ui().curShowView, ViewType::GAMEPLAY);
    w.RunSeconds(0.2f);
    EXPECT_EQ(w.ui().curShowView, ViewType::MAIN_MENU);
}
