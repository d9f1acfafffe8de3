/*
 * Drives PressBackKey and PauseRunningStage against the real gameplay scene and checks the view,
 * the game state and the time scale they leave behind. The cases reach a screen by starting a
 * stage, tapping a button or calling a Show method, and only then press the key. The return value
 * is part of the contract: true when the call changed the screen, false when it had nothing to do
 * and left the view as it was.
 */
#include "screens/ScreenKeys.h"

#include <gtest/gtest.h>

#include "engine/time/Time.h"
#include "screens/PopupSettings.h"
#include "screens/ScreensFixture.h"

using namespace Quellora;
using screens_test::ScreensWorld;

TEST(ScreenKeys, BackPausesARunningStageThenContinuesIt) {
    ScreensWorld w;
    w.StartStage(2);
    w.Step();
    ASSERT_TRUE(PressBackKey());
    EXPECT_EQ(w.ui().curShowView, ViewType::PAUSE_GAME);
    EXPECT_EQ(w.gm().GameManagerState, GameState::Pause);
    // The pause stops scaled time as well as changing the state, so the second press has to
    // restore both.
    EXPECT_EQ(engine::Time::timeScale(), 0);
    w.Step();
    ASSERT_TRUE(PressBackKey());
    EXPECT_EQ(w.ui().curShowView, ViewType::GAMEPLAY);
    EXPECT_FALSE(w.ui().isShowingDialog);
    EXPECT_EQ(w.gm().GameManagerState, GameState::Playing);
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST(ScreenKeys, BackOnThePauseDropsTheSwitchEditsAndGoesOn) {
    ScreensWorld w;
    w.StartStage(2);
    w.Step();
    ASSERT_TRUE(PressBackKey());
    ASSERT_EQ(w.ui().curShowView, ViewType::PAUSE_GAME);
    // The taps change the popup's buttons only. The profile is read after the back press, which
    // proves that this way out does not store them.
    ASSERT_TRUE(w.Tap("Pause Popup/Panel/Sound"));
    ASSERT_TRUE(w.Tap("Pause Popup/Panel/Music"));
    ASSERT_TRUE(PressBackKey());
    EXPECT_TRUE(w.profile().isEnableSound()) << "back stores nothing";
    EXPECT_TRUE(w.profile().isEnableMusic());
    EXPECT_EQ(w.ui().curShowView, ViewType::GAMEPLAY);
    EXPECT_FALSE(w.ui().isShowingDialog);
    EXPECT_EQ(w.gm().GameManagerState, GameState::Playing);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    // The next pause shows the stored switches, not the dropped edits.
    w.Step();
    // Both switches are still on in the profile, so isPressed has to be true again; a popup that
    // kept its buttons as they were left would show false.
    ASSERT_TRUE(PressBackKey());
    for (const char* item : {"Sound", "Music"}) {
        auto* button = w.Find(std::string("Pause Popup/Panel/") + item)->GetComponent<SettingItemButton>();
        EXPECT_TRUE(button->isPressed) << item;
    }
}

TEST(ScreenKeys, BackTakesEachPopupsWayOut) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas below can capture nothing and get their world
        // as the argument.
        void (*open)(ScreensWorld&);
        ViewType shown, after;
    };
    const Case cases[] = {
        {"settings", [](ScreensWorld& w) { w.Tap("Main Menu/Settings Button"); }, ViewType::SETTINGS,
         ViewType::MAIN_MENU},
        {"shop", [](ScreensWorld& w) { w.Tap("Main Menu/Shop Button"); }, ViewType::SHOP, ViewType::MAIN_MENU},
        {"rating over the HUD",
         [](ScreensWorld& w) {
             // Rating, win and lose all open over the same HUD, yet rating returns to the play
             // while the other two leave for the main menu.
             w.StartStage(3);
             w.ui().ShowRatingPopup();
         },
         ViewType::RATING, ViewType::GAMEPLAY},
        {"win",
         [](ScreensWorld& w) {
             w.StartStage(3);
             w.ui().ShowWinPopup();
         },
         ViewType::WIN_POPUP, ViewType::MAIN_MENU},
        {"lose",
         [](ScreensWorld& w) {
             w.StartStage(3);
             w.ui().ShowLosePopup();
         },
         ViewType::LOSE_POPUP, ViewType::MAIN_MENU},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case, so a popup or state left by one cannot change the next.
        ScreensWorld w;
        c.open(w);
        // A failed assert ends the whole test, not just this case; the trace above names the popup
        // it stopped at.
        ASSERT_EQ(w.ui().curShowView, c.shown);
        ASSERT_TRUE(PressBackKey());
        EXPECT_EQ(w.ui().curShowView, c.after);
        EXPECT_FALSE(w.ui().isShowingDialog);
    }
}

TEST(ScreenKeys, BackOnTheMenuOrAFinishedStageDoesNothing) {
    ScreensWorld w;
    EXPECT_FALSE(PressBackKey());
    EXPECT_EQ(w.ui().curShowView, ViewType::MAIN_MENU);
    w.StartStage(2);
    // Set by hand while the gameplay view stays up, so the view alone cannot decide whether a
    // press may pause.
    w.gm().GameManagerState = GameState::CompleteStage;
    EXPECT_FALSE(PressBackKey()) << "the result popups are on their way; no pause over them";
    EXPECT_EQ(w.ui().curShowView, ViewType::GAMEPLAY);
}

TEST(ScreenKeys, LeavingTheAppPausesOnlyARunningStage) {
    ScreensWorld w;
    EXPECT_FALSE(PauseRunningStage());
    EXPECT_EQ(w.ui().curShowView, ViewType::MAIN_MENU);
    w.StartStage(2);
    w.Step();
    ASSERT_TRUE(PauseRunningStage());
    EXPECT_EQ(w.ui().curShowView, ViewType::PAUSE_GAME);
    EXPECT_EQ(w.gm().GameManagerState, GameState::Pause);
    EXPECT_FALSE(PauseRunningStage()) << "already paused: the popup is not asked for twice";
    // A second request would have waited in the queue and shown the pause again once the first was
    // closed.
    EXPECT_TRUE(w.ui().queuePopup.empty());
}
