/*
 * Checks how UIManager switches screens, queues dialogs and resumes the session, using small
 * stand-alone views instead of the real scene. UIBench replaces the fixture's manager with one
 * that lists eight marked views and one unmarked object, then runs a frame so that it settles on
 * the main menu. The cases call the Show methods and CloseDialog, then read the active views, the
 * queue, the game state and the time scale. A dialog asked for while another is up waits in the
 * queue, and closing the last one returns to the screen underneath.
 */
#include "screens/UIManager.h"

#include <gtest/gtest.h>

#include <map>

#include "audio/AudioHandler.h"
#include "common/PlayFixture.h"
#include "engine/time/Time.h"
#include "screens/TutorialComponent.h"
#include "screens/ViewBase.h"
#include "services/AnalyticManager.h"

using namespace Quellora;
using testing_support::PlayFixture;

namespace {

// Counts how often its screen ran its code for being shown.
struct ShownCounter : engine::Component {
    int shown = 0;
    // Runs on each activation, so hiding and showing a screen adds one, while a request that
    // leaves it active adds nothing.
    void OnEnable() override { ++shown; }
};

struct UIBench {
    PlayFixture f;
    UIManager* ui = nullptr;
    std::map<ViewType, engine::GameObject*> views;
    engine::GameObject* unmarked = nullptr;
    TutorialComponent* tutorial = nullptr;
    engine::GameObject* loading = nullptr;

    UIBench() {
        // A view manager of our own, with its screens, in place of the fixture's bare one.
        engine::Destroy(&f.ui().gameObject());
        // Gives the old manager a frame to go away before the new one is added.
        f.Step();
        auto* go = engine::GameObject::Create("UI");
        ui = go->AddComponent<UIManager>();
        for (ViewType t : {ViewType::MAIN_MENU, ViewType::GAMEPLAY, ViewType::PAUSE_GAME, ViewType::SETTINGS,
                           ViewType::RATING, ViewType::SHOP, ViewType::WIN_POPUP, ViewType::LOSE_POPUP}) {
            auto* view = engine::GameObject::Create("view_" + std::to_string(static_cast<int>(t)), &go->transform());
            view->AddComponent<ViewBase>()->viewType = t;
            view->AddComponent<ShownCounter>();
            ui->listUIView.emplace_back(view);
            views[t] = view;
        }
        unmarked = engine::GameObject::Create("unmarked", &go->transform());
        // Listed like the views but without a ViewBase, to show that the manager copes with such
        // an entry and keeps it hidden.
        ui->listUIView.emplace_back(unmarked);
        auto* overlay = engine::GameObject::Create("tutorial", &go->transform());
        tutorial = overlay->AddComponent<TutorialComponent>();
        tutorial->handObject = engine::GameObject::Create("hand", &overlay->transform());
        ui->tutorial = tutorial;
        loading = engine::GameObject::Create("loading", &go->transform());
        ui->loadingPopup = loading;
        // The manager's first frame comes after its list, tutorial and loading popup are set. The
        // cases start from what it leaves: the main menu up and the overlays hidden.
        f.Step();
    }
    // The one listed screen that is active, or none.
    int ActiveCount() {
        int n = 0;
        // The bool adds 1 for each active entry, and the unmarked object is counted too.
        for (auto& ref : ui->listUIView) n += ref->activeSelf();
        return n;
    }
    // Both halves are needed: the wanted view is up and no other listed object is up beside it.
    bool Shown(ViewType t) { return views[t]->activeSelf() && ActiveCount() == 1; }
    int ShownTimes(ViewType t) { return views[t]->GetComponent<ShownCounter>()->shown; }
    int ShopEvents() {
        int n = 0;
        for (const auto& e : AnalyticManager::Instance()->sentEvents())
            n += e.name == AnalyticManager::Event_show_shop_dialog;
        return n;
    }
};

}  // namespace

TEST(UIManager, StartsOnTheMainMenuWithTheOverlaysHidden) {
    UIBench b;
    EXPECT_EQ(b.ui->curShowView, ViewType::MAIN_MENU);
    EXPECT_TRUE(b.Shown(ViewType::MAIN_MENU));
    EXPECT_FALSE(b.unmarked->activeSelf()) << "an object without a ViewBase is never shown";
    EXPECT_FALSE(b.tutorial->isShown());
    EXPECT_FALSE(b.loading->activeSelf());
    b.ui->ShowLoading();
    EXPECT_TRUE(b.loading->activeSelf());
    b.ui->HideLoading();
    EXPECT_FALSE(b.loading->activeSelf());
}

TEST(UIManager, AskingForTheShownScreenDoesNotRunItsSetUpAgain) {
    UIBench b;
    // A baseline instead of a fixed number, since building the bench may already have run the
    // counter.
    const int before = b.ShownTimes(ViewType::MAIN_MENU);
    b.ui->ShowMainMenu();
    EXPECT_EQ(b.ShownTimes(ViewType::MAIN_MENU), before);
    b.ui->ShowGamePlay();
    EXPECT_TRUE(b.Shown(ViewType::GAMEPLAY));
    b.ui->ShowMainMenu();
    EXPECT_EQ(b.ShownTimes(ViewType::MAIN_MENU), before + 1);
}

TEST(UIManager, DialogsQueueAndOnlyTheLastCloseResumesTheSession) {
    UIBench b;
    b.ui->ShowGamePlay();
    b.f.gm().GameManagerState = GameState::CompleteStage;
    // Stopped time and CompleteStage are set by hand so that a resume would be visible: it changes
    // them to 1 and Playing.
    engine::Time::setTimeScale(0);
    b.ui->ShowRatingPopup();
    b.ui->ShowWinPopup();
    EXPECT_TRUE(b.Shown(ViewType::RATING));
    // The rating went up at once, so only the win popup is waiting.
    ASSERT_EQ(b.ui->queuePopup.size(), 1u);
    b.ui->CloseDialog();
    EXPECT_TRUE(b.Shown(ViewType::WIN_POPUP));
    EXPECT_TRUE(b.ui->isShowingDialog);
    // Still the screen under the dialogs, not the rating that was just closed; the last close
    // needs it to find its way back.
    EXPECT_EQ(b.ui->prevViewType, ViewType::GAMEPLAY);
    EXPECT_EQ(b.f.gm().GameManagerState, GameState::CompleteStage) << "no resume between queued dialogs";
    EXPECT_EQ(engine::Time::timeScale(), 0);
    b.ui->CloseDialog();
    EXPECT_TRUE(b.Shown(ViewType::GAMEPLAY));
    EXPECT_FALSE(b.ui->isShowingDialog);
    EXPECT_EQ(b.f.gm().GameManagerState, GameState::Playing);
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST(UIManager, AQueuedDialogThatIsAlreadyShownSimplyStays) {
    UIBench b;
    b.ui->ShowSettingPopup();
    const int shown = b.ShownTimes(ViewType::SETTINGS);
    // A dialog is up, so this request is queued although it names the same screen. The first close
    // takes it from the queue and leaves the view active, which is why the count stays the same,
    // and only the second close returns to the menu.
    b.ui->ShowSettingPopup();
    b.ui->CloseDialog();
    EXPECT_TRUE(b.Shown(ViewType::SETTINGS));
    EXPECT_EQ(b.ShownTimes(ViewType::SETTINGS), shown);
    b.ui->CloseDialog();
    EXPECT_TRUE(b.Shown(ViewType::MAIN_MENU));
}

TEST(UIManager, OnlyADirectlyOpenedShopSendsItsEvent) {
    UIBench b;
    b.ui->ShowShopPopup();
    EXPECT_EQ(b.ShopEvents(), 1);
    b.ui->CloseDialog();
    b.ui->ShowSettingPopup();
    // Settings is up, so the shop waits in the queue and comes up through CloseDialog, a path that
    // sends no event. The total therefore stays at 1 from the direct opening.
    b.ui->ShowShopPopup();
    b.ui->CloseDialog();
    EXPECT_TRUE(b.Shown(ViewType::SHOP));
    EXPECT_EQ(b.ShopEvents(), 1) << "queued shops never send it";
}

TEST(UIManager, PauseHidesTheTutorialHandAndTheLastCloseBringsItBack) {
    UIBench b;
    b.ui->ShowGamePlay();
    b.ui->ShowTutorialAtPosition(true, {1, 2});
    EXPECT_TRUE(b.tutorial->isShown());
    // Opened directly, with no dialog in the way, so this pause hides the hand at once.
    b.ui->ShowPauseGame();
    EXPECT_FALSE(b.tutorial->isShown());
    b.ui->CloseDialog();
    EXPECT_TRUE(b.tutorial->isShown());
    // A pause that comes out of the queue leaves the hand alone.
    b.ui->ShowRatingPopup();
    // This one waits behind the rating and is shown by the close below.
    b.ui->ShowPauseGame();
    b.ui->CloseDialog();
    EXPECT_TRUE(b.Shown(ViewType::PAUSE_GAME));
    EXPECT_TRUE(b.tutorial->isShown());
    b.ui->CloseDialog();
    // Withdraws the request for the hand, so the close after the settings popup has nothing to
    // bring back.
    b.ui->ShowTutorialAtPosition(false, {0, 0});
    EXPECT_FALSE(b.tutorial->isShown());
    b.ui->ShowSettingPopup();
    b.ui->CloseDialog();
    EXPECT_FALSE(b.tutorial->isShown()) << "shown again only while the stage wants it";
}

TEST(UIManager, ClosingSettingsOnTheMainMenuStillResumes) {
    UIBench b;
    EXPECT_EQ(b.f.gm().GameManagerState, GameState::Ready);
    b.ui->ShowSettingPopup();
    b.ui->CloseDialog();
    EXPECT_TRUE(b.Shown(ViewType::MAIN_MENU));
    // No stage was started here: the last close sets Playing whatever screen it returns to.
    EXPECT_EQ(b.f.gm().GameManagerState, GameState::Playing);
}

TEST(UIManager, ButtonSoundFollowsTheSoundSwitch) {
    UIBench b;
    auto* audio = AudioHandler::Instance();
    b.ui->PlayPressButtonSound();  // no audio settings yet: nothing, and no crash
    EXPECT_TRUE(audio->played().empty());
    audio->audioSettings = std::make_shared<AudioSettings>();
    audio->audioSettings->button.clip = std::make_shared<engine::AudioClip>();
    audio->audioSettings->button.clip->name = "button";
    audio->audioSettings->button.volume = 0.7f;
    b.ui->PlayPressButtonSound();
    ASSERT_EQ(audio->played().size(), 1u);
    EXPECT_EQ(audio->played()[0].clipName, "button");
    EXPECT_FLOAT_EQ(audio->played()[0].volume, 0.7f);
    EXPECT_FALSE(audio->played()[0].isLoop);
    // The switch is read at each press, so turning it off works at once and the list stays at its
    // one earlier entry.
    b.f.profile().setIsEnableSound(false);
    b.ui->PlayPressButtonSound();
    EXPECT_EQ(audio->played().size(), 1u);
}
