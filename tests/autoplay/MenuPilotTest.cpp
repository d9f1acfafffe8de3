// The unattended player on the real scene: the bot plays, the pilot presses on
// through the screens by the UI, so stage follows stage.
#include "autoplay/MenuPilot.h"

#include <gtest/gtest.h>

#include <functional>
#include "common/GameplayWorld.h"
#include "common/TempFolder.h"

#include "autoplay/Autoplay.h"
#include "content/GameplayScene.h"
#include "content/HouseAdsView.h"
#include "data/GlobalConfigs.h"
#include "data/Settings.h"
#include "engine/core/Engine.h"
#include "engine/io/LogCapture.h"
#include "screens/SplashView.h"
#include "screens/UIManager.h"
#include "services/NewAdsManager.h"

using namespace Quellora;
using testing_support::GameplayWorld;

namespace {

struct PilotWorld : GameplayWorld {
    autoplay::MenuPilot* pilot = nullptr;
    explicit PilotWorld(bool splash) {
        if (splash) {
            // The player's scene: the splash over the menu.
            content::SceneOptions options;
            options.splash = true;
            content::RegisterScenes(eng().scenes(), options);
            engine::SceneManager::LoadScene(content::kGameplaySceneName);
            Step();
        }
        pilot = engine::GameObject::Create("Pilot")->AddComponent<autoplay::MenuPilot>();
    }
    UIManager& ui() { return *UIManager::Instance(); }
    bool Until(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    bool Playing(int stageId) {
        return gm().GameManagerState == GameState::Playing && ui().curShowView == ViewType::GAMEPLAY &&
               stage().state == StageStatus::Playing && profile().GetStageId() == stageId;
    }
};

}  // namespace

TEST(MenuPilot, WaitsForTheSplashThenStartsAndGoesFromStageToStage) {
    PilotWorld w(true);
    engine::GameObject::Create("Bot")->AddComponent<autoplay::AutoplayBot>();
    ASSERT_NE(engine::FindObjectOfType<SplashView>(), nullptr);
    w.RunSeconds(0.9f);
    EXPECT_EQ(w.gm().GameManagerState, GameState::Ready) << "nothing pressed through the splash";
    ASSERT_TRUE(w.Until([&] { return engine::FindObjectOfType<SplashView>() == nullptr; }, 2));
    EXPECT_EQ(w.ui().curShowView, ViewType::MAIN_MENU);
    ASSERT_TRUE(w.Until([&] { return w.Playing(1); }, 3)) << "start pressed";
    // The bot wins; the pilot presses next (and later on the rating prompt before stage 3's win).
    const int last = GlobalConfigs::StageToShowRating + 1;
    for (int id = 2; id <= last; ++id) {
        SCOPED_TRACE(id);
        bool rated = false;
        ASSERT_TRUE(w.Until(
            [&] {
                rated = rated || w.ui().curShowView == ViewType::RATING;
                return w.Playing(id);
            },
            120));
        EXPECT_EQ(rated, id == last) << "the rating prompt comes once, after its stage";
    }
}

TEST(MenuPilot, RetriesALostStageAndLeavesOtherScreensAlone) {
    PilotWorld w(false);
    w.StartStage(4);
    w.Step();
    w.gm().GameManagerState = GameState::CompleteStage;
    w.ui().ShowLosePopup();
    ASSERT_TRUE(w.Until([&] { return w.Playing(4); }, 3)) << "retry pressed: the same stage again";

    // The settings and the shop are a person's business: the pilot waits them out.
    w.ui().ShowMainMenu();
    w.gm().ClearOldData();
    w.ui().ShowSettingPopup();
    w.RunSeconds(3);
    EXPECT_EQ(w.ui().curShowView, ViewType::SETTINGS);
    EXPECT_EQ(autoplay::MenuPilot::ButtonFor(ViewType::SHOP), "");
}

TEST(MenuPilot, WaitsOutAnotherSceneWithoutMakingScreensOfItsOwn) {
    testing_support::TempFolder dir;
    engine::EngineOptions o;
    o.persistentDataPath = dir.file("data");
    engine::Engine eng(o);
    engine::GameObject::Create("Pilot")->AddComponent<autoplay::MenuPilot>()->waitSeconds = 0;
    eng.Run(30, testing_support::kFrame);
    EXPECT_EQ(engine::FindObjectOfType<UIManager>(), nullptr);
    EXPECT_FALSE(autoplay::TapCanvasObject("Main Menu/Start Button"));
}

// With the house ads on: an interstitial over the rating prompt, as after stage 3's win.
struct HouseAdsOn {
    HouseAdsOn() {
        Settings::SetCurrent(Settings::Parse(R"({"house_ads_enabled":true,"house_ads_load_latency_seconds":0.05,
            "house_ads_interstitial_close_seconds":2})"));
    }
    ~HouseAdsOn() { Settings::SetCurrent(std::nullopt); }
};

TEST(MenuPilot, ClosesAnAdOnceItAllowsAndNeverPressesWhatItCovers) {
    HouseAdsOn on;
    PilotWorld w(false);
    content::HouseAdsView* view = content::HouseAdsView::Create();
    w.pilot->fullScreenAdClose = [view] { return view->fullScreenClose(); };
    w.RunSeconds(0.3f);  // the network loads its ads
    engine::LogCapture log;
    w.ui().ShowRatingPopup();
    ASSERT_TRUE(NewAdsManager::Instance()->ShowInterstitial([] {}));
    w.RunSeconds(0.2f);
    ASSERT_NE(view->fullScreenClose(), nullptr) << "the interstitial is up";
    // Longer than the pilot's wait, shorter than the ad's: nothing under it is pressed.
    w.RunSeconds(1.6f);
    EXPECT_EQ(w.ui().curShowView, ViewType::RATING);
    EXPECT_FALSE(log.contains("Autoplay: taps")) << "pressed a button the ad covers";
    EXPECT_FALSE(autoplay::TapCanvasObject("Rating Popup/Panel/No Button")) << "a covered button is not pressed";
    // Once its close button works the pilot closes it, then goes on with the prompt under it.
    ASSERT_TRUE(w.Until([&] { return view->fullScreenClose() == nullptr; }, 3));
    EXPECT_EQ(log.countContaining("Autoplay: closes the ad"), 1);
    EXPECT_EQ(w.ui().curShowView, ViewType::RATING) << "the prompt waits its own time after the ad";
    ASSERT_TRUE(w.Until([&] { return w.ui().curShowView != ViewType::RATING; }, 3));
    EXPECT_EQ(log.countContaining("Autoplay: taps Rating Popup/Panel/No Button"), 1);
}

TEST(MenuPilot, PlaysThirtyStagesUnattendedWithTheHouseAdsOn) {
    HouseAdsOn on;
    PilotWorld w(true);
    content::HouseAdsView* view = content::HouseAdsView::Create();
    w.pilot->fullScreenAdClose = [view] { return view->fullScreenClose(); };
    engine::GameObject::Create("Bot")->AddComponent<autoplay::AutoplayBot>();
    engine::LogCapture log;
    // Every press the pilot makes lands on what it aimed at: nothing it taps is under an ad.
    int adsUp = 0, tapsUnderAnAd = 0;
    bool adUp = false;
    const bool done = w.Until(
        [&] {
            const bool up = view->fullScreenClose() != nullptr;
            if (up && !adUp) ++adsUp;
            adUp = up;
            if (up) tapsUnderAnAd += log.countContaining("Autoplay: taps");
            if (!up) log.clear();
            return w.profile().GetStageId() > 30;
        },
        60 * 60);
    EXPECT_TRUE(done) << "reached stage " << w.profile().GetStageId();
    EXPECT_GE(adsUp, 3) << "interstitials came and went on the way";
    EXPECT_EQ(tapsUnderAnAd, 0);
}

TEST(MenuPilot, PressesNoHiddenButton) {
    PilotWorld w(false);
    w.ui().ShowMainMenu();
    w.Step();
    EXPECT_FALSE(autoplay::TapCanvasObject("Win Popup/Panel/Next Button")) << "the win popup is not up";
    // A dialog over the menu covers the start button.
    w.ui().ShowSettingPopup();
    w.Step();
    EXPECT_FALSE(autoplay::TapCanvasObject("Main Menu/Start Button"));
    EXPECT_EQ(w.ui().curShowView, ViewType::SETTINGS);
}
