/*
 * Tests the settings popup and the pause popup, which share the same switches and Yes and No
 * buttons. A tap on a switch edits the popup's own state; Yes writes it to the profile and No
 * throws it away. In the pause popup Yes also resumes the stage, while No leaves it for the main
 * menu. The tests read the profile, the music state and the count of played sounds to tell the
 * edited value from the stored one.
 */
#include "screens/PopupSettings.h"

#include <gtest/gtest.h>

#include "audio/QuelloraAudioHelper.h"
#include "engine/time/Time.h"
#include "screens/ScreensFixture.h"

using namespace Quellora;
using screens_test::ScreensWorld;

namespace {
struct SettingsWorld : ScreensWorld {
    const std::string panel = "Settings Popup/Panel";
    // Returns the switch state as edited in the popup, which can differ from the profile until Yes
    // is pressed. Each call also checks that the check mark is visible exactly when the switch is
    // on. The popup must have been created, since the result of Find is used directly.
    bool Checked(const std::string& item) {
        auto* button = Find(panel + "/" + item)->GetComponent<SettingItemButton>();
        EXPECT_EQ(button->checkedSprite->gameObject().activeSelf(), button->isPressed) << "the mark follows";
        return button->isPressed;
    }
    const std::string bgm() { return AudioHandler::Instance()->audioSettings->BGM.clip->name; }
};
}  // namespace

TEST(PopupSettings, BackDropsTheChangesAndTheNextShowingReadsTheProfile) {
    SettingsWorld w;
    ASSERT_TRUE(w.Tap("Main Menu/Settings Button"));
    ASSERT_EQ(w.ui().curShowView, ViewType::SETTINGS);
    EXPECT_TRUE(w.Checked("Sound"));
    ASSERT_TRUE(w.Tap(w.panel + "/Sound"));
    EXPECT_FALSE(w.Checked("Sound"));
    ASSERT_TRUE(w.Tap(w.panel + "/No Button"));
    EXPECT_TRUE(w.profile().isEnableSound()) << "nothing stored";
    EXPECT_EQ(w.ui().curShowView, ViewType::MAIN_MENU);
    EXPECT_EQ(w.gm().GameManagerState, GameState::Playing) << "the last dialog resumes the session";
    ASSERT_TRUE(w.Tap("Main Menu/Settings Button"));
    // The switch was off when the popup closed. It is on again because showing the popup reloads
    // it from the profile, which was never changed.
    EXPECT_TRUE(w.Checked("Sound"));
}

TEST(PopupSettings, YesStoresTheSwitchesAndStartsOrStopsTheMusic) {
    SettingsWorld w;
    auto* music = QuelloraAudioHelper::Instance();
    ASSERT_TRUE(w.Tap("Main Menu/Settings Button"));
    ASSERT_TRUE(w.Tap(w.panel + "/Music"));
    ASSERT_TRUE(w.Tap(w.panel + "/Yes Button"));
    EXPECT_FALSE(w.profile().isEnableMusic());
    EXPECT_FALSE(w.profile().isPlayingBGM);
    EXPECT_FALSE(music->isPlayingMusic);

    // The music may already have been started earlier in this world, so the later checks compare
    // with this count instead of a fixed number.
    const int starts = w.Played(w.bgm());
    ASSERT_TRUE(w.Tap("Main Menu/Settings Button"));
    EXPECT_FALSE(w.Checked("Music"));
    ASSERT_TRUE(w.Tap(w.panel + "/Music"));
    ASSERT_TRUE(w.Tap(w.panel + "/Yes Button"));
    EXPECT_TRUE(w.profile().isEnableMusic());
    EXPECT_TRUE(w.profile().isPlayingBGM);
    EXPECT_EQ(w.Played(w.bgm()), starts + 1) << "started from its beginning";
    // Yes again with music still on: it plays on, not restarted.
    ASSERT_TRUE(w.Tap("Main Menu/Settings Button"));
    ASSERT_TRUE(w.Tap(w.panel + "/Yes Button"));
    EXPECT_EQ(w.Played(w.bgm()), starts + 1);
}

TEST(PopupSettings, ACheckPressClicksByTheStoredSwitchNotTheEditedOne) {
    SettingsWorld w;
    w.profile().setIsEnableSound(false);
    ASSERT_TRUE(w.Tap("Main Menu/Settings Button"));
    // The popup now shows sound as on, but the profile still says off, and the click goes by the
    // profile. The press therefore stays silent.
    ASSERT_TRUE(w.Tap(w.panel + "/Sound"));
    EXPECT_TRUE(w.Checked("Sound"));
    EXPECT_EQ(w.Played("button"), 0);
    ASSERT_TRUE(w.Tap(w.panel + "/Yes Button"));
    EXPECT_TRUE(w.profile().isEnableSound());
    EXPECT_EQ(w.Played("button"), 0) << "yes clicks before it stores";
    // Sound is stored as on by now, so this tap is the first one in the test to be heard.
    ASSERT_TRUE(w.Tap("Main Menu/Settings Button"));
    EXPECT_EQ(w.Played("button"), 1);
}

TEST(PopupSettings, PauseContinueStoresAndResumesTheStage) {
    SettingsWorld w;
    w.StartStage(2);
    // Pausing must not depend on simulated time moving on: from the tap until Yes the time scale
    // is 0.
    w.Step();
    ASSERT_TRUE(w.Tap("Gameplay HUD/Pause Button"));
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_EQ(w.gm().GameManagerState, GameState::Pause);
    ASSERT_EQ(w.ui().curShowView, ViewType::PAUSE_GAME);
    ASSERT_TRUE(w.Tap("Pause Popup/Panel/Sound"));
    ASSERT_TRUE(w.Tap("Pause Popup/Panel/Yes Button"));  // "CONTINUE"
    EXPECT_FALSE(w.profile().isEnableSound());
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(w.gm().GameManagerState, GameState::Playing);
    EXPECT_EQ(w.ui().curShowView, ViewType::GAMEPLAY);
    EXPECT_EQ(w.Find("Gameplay HUD/Stage Row/Stage")->GetComponent<engine::ui::Label>()->text, "2");
}

TEST(PopupSettings, PauseHomeLeavesTheChangesUnstoredAndClearsTheStage) {
    SettingsWorld w;
    w.StartStage(2);
    w.RunSeconds(3);
    // There must be something on the stage first, otherwise the empty list at the end would prove
    // nothing.
    ASSERT_GT(w.stage().listVirusObjects.size(), 0u);
    ASSERT_TRUE(w.Tap("Gameplay HUD/Pause Button"));
    ASSERT_TRUE(w.Tap("Pause Popup/Panel/Music"));
    ASSERT_TRUE(w.Tap("Pause Popup/Panel/No Button"));  // "HOME"
    EXPECT_TRUE(w.profile().isEnableMusic());
    EXPECT_EQ(w.ui().curShowView, ViewType::MAIN_MENU);
    EXPECT_FALSE(w.ui().isShowingDialog);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    // The stage is checked after one more frame, with the time scale already back at 1.
    w.Step();
    EXPECT_TRUE(w.stage().listVirusObjects.empty());
}
