// The house ads as the window draws them, on the real scene with the house
// network on and counting the engine's manual clock.
#include "content/HouseAdsView.h"

#include <gtest/gtest.h>

#include "common/ScenePlay.h"
#include "content/Services.h"
#include "data/Settings.h"
#include "engine/input/PointerRouter.h"
#include "engine/io/LogCapture.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"
#include "platform/HouseAdNetwork.h"
#include "screens/PopupShop.h"
#include "screens/ScreensFixture.h"
#include "services/NewAdsManager.h"

using namespace Quellora;
using engine::TouchPhase;
using engine::Vector2;
using Overlay = platform::HouseAdState::Overlay;

namespace {

// Settings for one test, put back afterwards (before the world is made).
struct HouseAdSettings {
    HouseAdSettings() {
        Settings::SetCurrent(Settings::Parse(R"({"house_ads_enabled":true,"house_ads_load_latency_seconds":0.05,
            "house_ads_interstitial_close_seconds":2,"house_ads_rewarded_video_seconds":15})"));
    }
    ~HouseAdSettings() { Settings::SetCurrent(std::nullopt); }
};

struct AdsWorld : HouseAdSettings, screens_test::ScreensWorld {
    platform::HouseAdNetwork* house = content::HouseAds();
    content::HouseAdsView* view = content::HouseAdsView::Create();
    NewAdsManager* ads = NewAdsManager::Instance();

    engine::ui::UiModule& ui = eng().module<engine::ui::UiModule>();
    engine::PointerRouter router{eng().module<engine::InputModule>()};

    // Pointers reach the UI first, as the window routes them.
    AdsWorld() {
        ui.SetPointersRouted(true);
        router.uiPointerFilter = [this](Vector2 canvas, TouchPhase phase) { return ui.HandlePointer(phase, canvas); };
        Run(0.2f);
    }
    // A fast mouse stroke through a world point, across the play, routed as the window routes it.
    void StrokeThrough(Vector2 world) {
        const Vector2 screen = testing_support::ScreenOf(world);
        const Vector2 canvas = ui.ScreenToCanvas(screen);
        auto at = [&](Vector2 c) { return ui.CanvasToScreen(c); };
        const Vector2 from = canvas + Vector2(-300, 0), to = canvas + Vector2(300, 0);
        router.Press(engine::PointerRouter::kMouse, at(from), from);
        Frame();
        for (int i = 1; i <= 4; ++i) {
            const Vector2 c = from + (to - from) * (static_cast<float>(i) / 4.0f);
            router.Move(engine::PointerRouter::kMouse, at(c), c);
            Frame();
        }
        router.Release(engine::PointerRouter::kMouse, at(to), to);
        Frame();
    }
    // Frames of the manual clock; after each the network raises what came due, so the next frame takes it in.
    void Run(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5f); i < n; ++i) Frame();
    }
    void Frame() {
        if (Virus* v = pinned.get(); v && v->rb) {
            v->rb->setPosition(pinAt);
            v->rb->setVelocity({0, 0});
        }
        eng().Step(testing_support::kFrame);
        EXPECT_TRUE(house->Settle());
    }
    // A virus held still where it is, frame after frame.
    void Pin(Virus* v) {
        pinned = v;
        pinAt = testing_support::PosOf(*v);
    }
    engine::Ref<Virus> pinned;
    Vector2 pinAt;
    // A tap on an element's centre, as the window delivers one; true when the UI took it.
    bool TapOn(engine::Component* c) {
        ui.Layout();
        const Vector2 at = c->gameObject().GetComponent<engine::ui::RectTransform>()->rect().center();
        return ui.HandlePointer(TouchPhase::Began, at) && ui.HandlePointer(TouchPhase::Ended, at);
    }
};

}  // namespace

TEST(HouseAdsView, TheInterstitialClosesOnlyOnceItsButtonWorks) {
    AdsWorld w;
    ASSERT_NE(w.house, nullptr);
    ASSERT_TRUE(w.ads->interstitial && w.ads->interstitial->IsLoaded());
    int completed = 0;
    w.ads->ShowInterstitial([&] { ++completed; });
    w.Run(0.1f);
    ASSERT_TRUE(w.view->interstitial()->activeSelf());
    EXPECT_FALSE(w.view->interstitialClose()->usable());
    EXPECT_TRUE(w.TapOn(w.view->interstitialClose())) << "the ad takes the press even while its button waits";
    EXPECT_EQ(w.view->interstitialClose()->target()->sprite, "ui_button_round_red_disabled");

    w.Run(1.5f);
    EXPECT_EQ(w.house->state().overlay, Overlay::Interstitial) << "pressed too early: still up";
    EXPECT_FALSE(w.view->interstitialClose()->usable());
    w.Run(0.5f);
    ASSERT_TRUE(w.view->interstitialClose()->usable());
    engine::LogCapture log;
    EXPECT_TRUE(w.TapOn(w.view->interstitialClose()));
    w.Run(0.1f);
    EXPECT_EQ(w.house->state().overlay, Overlay::None);
    EXPECT_FALSE(w.view->interstitial()->activeSelf());
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(log.count(engine::LogLevel::Info, "NewAdsManager: interstitial closed"), 1);
    w.Run(0.2f);
    EXPECT_TRUE(w.ads->interstitial->IsLoaded()) << "the next one is loaded";
}

TEST(HouseAdsView, WhileAFullScreenAdIsUpNoSwipeReachesThePlay) {
    AdsWorld w;
    Virus* virus = testing_support::StartOneVirusStage(w, 1);
    ASSERT_NE(virus, nullptr);
    ASSERT_TRUE(testing_support::FallTo(w, virus, 2.5f));
    w.Pin(virus);
    w.ads->ShowInterstitial([] {});
    w.Run(0.05f);
    ASSERT_TRUE(w.view->interstitial()->activeSelf());
    w.StrokeThrough(testing_support::PosOf(*virus));
    EXPECT_TRUE(virus->IsActive);
    EXPECT_EQ(w.stage().numberCut, 0);

    // Closed, the same swipe cuts.
    w.Run(2.0f);
    ASSERT_TRUE(w.TapOn(w.view->interstitialClose()));
    w.Run(0.05f);
    ASSERT_FALSE(w.view->interstitial()->activeSelf());
    w.StrokeThrough(testing_support::PosOf(*virus));
    EXPECT_EQ(w.stage().numberCut, 1);
}

TEST(HouseAdsView, TheBannerShowsOnceTheMenuAllowsIt) {
    AdsWorld w;
    EXPECT_FALSE(w.view->banner()->activeSelf());
    engine::LogCapture log;
    w.ads->ShowBanner(true);
    w.Run(0.2f);
    EXPECT_TRUE(w.house->state().bannerVisible);
    EXPECT_TRUE(w.view->banner()->activeSelf());
    EXPECT_EQ(log.count(engine::LogLevel::Info, "House ads: banner up"), 1);
    auto* rt = w.view->banner()->GetComponent<engine::ui::RectTransform>();
    EXPECT_EQ(rt->rect().width, 1080) << "full width";
    EXPECT_EQ(rt->rect().y + rt->rect().height, 1920) << "along the bottom";
}

// The menu's share button and the HUD's pause button sit above the banner: it hides neither and takes neither's press.
TEST(HouseAdsView, TheBannerLeavesTheBottomButtonsClear) {
    AdsWorld w;
    w.ads->ShowBanner(true);
    w.Run(0.2f);
    ASSERT_TRUE(w.view->banner()->activeSelf());
    w.ui.Layout();
    const float bannerTop = w.view->banner()->GetComponent<engine::ui::RectTransform>()->rect().y;
    auto bottomOf = [&](const std::string& path) {
        const auto r = w.Find(path)->GetComponent<engine::ui::RectTransform>()->rect();
        return r.y + r.height;
    };
    EXPECT_LE(bottomOf("Main Menu/Share Button"), bannerTop);

    w.StartStage(2);
    w.ads->ShowBanner(true);
    w.Run(0.2f);
    ASSERT_TRUE(w.view->banner()->activeSelf());
    EXPECT_LE(bottomOf("Gameplay HUD/Pause Button"), bannerTop);
    ASSERT_TRUE(w.TapOn(w.Find("Gameplay HUD/Pause Button")->GetComponent<engine::ui::Button>()));
    EXPECT_EQ(UIManager::Instance()->curShowView, ViewType::PAUSE_GAME);
    EXPECT_EQ(w.gm().GameManagerState, GameState::Pause);
}

// The shop's Unlock plays the house network's rewarded video; only one watched to the end rents the skin.
TEST(HouseAdsView, TheShopsUnlockRentsTheSkinOnlyForAVideoWatchedToTheEnd) {
    AdsWorld w;
    ASSERT_TRUE(w.ads->IsRewardVideoLoaded());
    ASSERT_TRUE(w.Tap("Main Menu/Shop Button"));
    w.Run(0.1f);
    auto item = [&](int skin) {
        return w.Find("Shop Popup/Panel/Skin Page/Items")
            ->transform()
            .children()[skin - 1]
            ->gameObject()
            .GetComponent<ShopItem>();
    };
    auto unlock = [&](int skin) {
        return w.TapOn(item(skin)->transform().Find("Button")->gameObject().GetComponent<engine::ui::Button>());
    };

    // Closed five seconds in: nothing earned.
    ASSERT_TRUE(unlock(3));
    w.Run(0.1f);
    ASSERT_TRUE(w.view->rewarded()->activeSelf());
    w.Run(5);
    EXPECT_EQ(w.view->rewardedCaption(), "Reward in 10 s");
    ASSERT_TRUE(w.TapOn(w.view->rewardedClose()));
    w.Run(0.2f);
    EXPECT_FALSE(w.view->rewarded()->activeSelf());
    EXPECT_FALSE(w.profile().isAvaiableToSwitchSkin(3));

    // The next video, watched to the end.
    ASSERT_TRUE(w.ads->IsRewardVideoLoaded());
    engine::LogCapture log;
    ASSERT_TRUE(unlock(3));
    w.Run(14.9f);
    EXPECT_FALSE(w.house->state().rewardEarned);
    EXPECT_EQ(w.view->rewardedCaption(), "Reward in 1 s");
    w.Run(0.2f);
    EXPECT_TRUE(w.house->state().rewardEarned);
    EXPECT_EQ(w.view->rewardedCaption(), "Reward earned! Close to collect it");
    EXPECT_FALSE(w.profile().isAvaiableToSwitchSkin(3)) << "paid at the close";
    ASSERT_TRUE(w.TapOn(w.view->rewardedClose()));
    w.Run(0.2f);
    EXPECT_TRUE(w.profile().isAvaiableToSwitchSkin(3));
    EXPECT_EQ(w.profile().CurrentSelectedSkin(), 3);
    EXPECT_EQ(item(3)->txtButtonName->text, "Used");
    EXPECT_EQ(log.count(engine::LogLevel::Info, "House ads: reward earned"), 1) << "once, however long it stays up";
}
