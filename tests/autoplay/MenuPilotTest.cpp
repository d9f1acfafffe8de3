// The unattended player on the real scene: the bot plays, the pilot presses on
// through the screens by the UI, so stage follows stage.
#include "autoplay/MenuPilot.h"

#include <gtest/gtest.h>

#include <functional>
#include "common/GameplayWorld.h"
#include "common/TempFolder.h"

#include "autoplay/Autoplay.h"
#include "content/GameplayScene.h"
#include "data/GlobalConfigs.h"
#include "engine/core/Engine.h"
#include "screens/SplashView.h"
#include "screens/UIManager.h"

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
