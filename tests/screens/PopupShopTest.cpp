/*
 * Tests the shop: creation of its items, their labels and locks, and renting a skin by watching a
 * rewarded video. Pressing a locked item asks the ads manager for a video, the scripted network
 * then plays the outcome through its callbacks, and a paid-out video rents the skin and puts it
 * on. Items redraw from the profile as frame time gathers, so the tests run a few frames before
 * reading a label.
 */
#include "screens/PopupShop.h"

#include <gtest/gtest.h>

#include "data/GlobalGameplayConfig.h"
#include "platform/ScriptedAdNetwork.h"
#include "screens/ScreensFixture.h"
#include "services/AnalyticManager.h"
#include "services/NewAdsManager.h"

using namespace Quellora;
using screens_test::ScreensWorld;

namespace {
// A screens world whose ads come from a network under the test's control. The order in the
// constructor matters: the network is handed over and given a frame before LoadVideo, because
// video() needs at least one rewarded ad to exist.
struct ShopWorld : ScreensWorld {
    // The rewarded videos come from a scripted network; the first one is loaded.
    std::shared_ptr<platform::ScriptedAdNetwork> net = std::make_shared<platform::ScriptedAdNetwork>();
    ShopWorld() {
        NewAdsManager::Instance()->UseNetwork(net);
        Step();
        LoadVideo();
    }
    // Returns the newest rewarded ad, so the result can change once another one has been
    // requested.
    platform::ScriptedRewarded& video() { return *net->rewardeds.back(); }
    void LoadVideo() {
        video().OnAdLoaded.Raise();
        Step();
    }
    std::vector<ShopItem*> Items() {
        std::vector<ShopItem*> out;
        for (engine::Transform* t : Find("Shop Popup/Panel/Skin Page/Items")->transform().children())
            out.push_back(t->gameObject().GetComponent<ShopItem>());
        return out;
    }
    // Skin ids start at 1 and the list at 0, so skin 3 is Items()[2]. There is no range check, and
    // the shop must have been opened once, because its first showing creates the items.
    std::string Label(int skin) { return Items()[skin - 1]->txtButtonName->text; }
    bool Locked(int skin) { return Items()[skin - 1]->overlay->activeSelf(); }
    void Press(int skin) { Items()[skin - 1]->PressUnlock(); }
    int Events(const std::string& name) {
        int n = 0;
        for (const auto& e : AnalyticManager::Instance()->sentEvents()) n += e.name == name;
        return n;
    }
};
}  // namespace

TEST(PopupShop, FirstShowingMakesTenItemsInOrderAndLaterOnesMakeNone) {
    ShopWorld w;
    ASSERT_TRUE(w.Tap("Main Menu/Shop Button"));
    ASSERT_EQ(w.ui().curShowView, ViewType::SHOP);
    auto items = w.Items();
    ASSERT_EQ(items.size(), 10u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(items[i]->skinId, i + 1);
    ASSERT_TRUE(w.Tap("Shop Popup/Panel/Back Button"));
    EXPECT_EQ(w.ui().curShowView, ViewType::MAIN_MENU);
    ASSERT_TRUE(w.Tap("Main Menu/Shop Button"));
    EXPECT_EQ(w.Items().size(), 10u);
    // The skin tab is selected and drawn over the strip.
    auto* tab = w.Find("Shop Popup/Panel/Tabs/Skins Tab")->GetComponent<ShopTapItem>();
    EXPECT_EQ(tab->buttonSprite->sprite, tab->selectedSprite);
    EXPECT_EQ(tab->transform().localScale().x, tab->selectedScale);
}

TEST(PopupShop, ItemLabelsFollowTheProfile) {
    ShopWorld w;
    ASSERT_TRUE(w.Tap("Main Menu/Shop Button"));
    w.Step(2);
    EXPECT_EQ(w.Label(1), "Used");
    EXPECT_FALSE(w.Locked(1));
    for (int skin = 2; skin <= 10; ++skin) {
        EXPECT_EQ(w.Label(skin), "Unlock") << skin;
        EXPECT_TRUE(w.Locked(skin)) << skin;
    }
    // Pressing the worn one changes nothing visible.
    w.Press(1);
    w.Step(3);
    EXPECT_EQ(w.Label(1), "Used");
    EXPECT_EQ(w.profile().CurrentSelectedSkin(), 1);
}

TEST(PopupShop, UnlockWithoutAReadyVideoOnlySendsTheTwoEvents) {
    ShopWorld w;
    ASSERT_TRUE(w.Tap("Main Menu/Shop Button"));
    w.Step();
    // The constructor loaded a video, so the flag is cleared by hand to get the case where none is
    // ready. Both events are still sent, but nothing is shown and no skin is rented.
    NewAdsManager::Instance()->isRVLoaded = false;
    w.Press(4);
    EXPECT_EQ(w.Events(AnalyticManager::Event_click_view_ad_buy_character), 1);
    EXPECT_EQ(w.Events(AnalyticManager::Event_show_ad_buy_character_start), 1);
    EXPECT_EQ(w.video().shows, 0);
    w.Step(3);
    EXPECT_EQ(w.Label(4), "Unlock");
    EXPECT_FALSE(w.profile().isAvaiableToSwitchSkin(4));
}

TEST(PopupShop, APaidOutVideoRentsTheSkinAndWearsIt) {
    ShopWorld w;
    ASSERT_TRUE(w.Tap("Main Menu/Shop Button"));
    w.Step();
    auto* ads = NewAdsManager::Instance();
    ASSERT_TRUE(ads->IsRewardVideoLoaded());

    // A video closed before its reward pays nothing.
    w.Press(3);
    ASSERT_EQ(w.video().shows, 1);
    // Closed without OnUserEarnedReward before it, so skin 3 stays locked and the done event is
    // not sent.
    w.video().OnAdClosed.Raise();
    w.Step(3);
    EXPECT_EQ(w.Label(3), "Unlock");
    EXPECT_EQ(w.Events(AnalyticManager::Event_show_ad_buy_character_done), 0);

    // The next video, watched to its reward.
    w.LoadVideo();
    ASSERT_TRUE(ads->IsRewardVideoLoaded());
    w.Press(3);
    // Held by reference because video() may return a newer ad once this one closes. Its count of 1
    // also shows that it is not the ad from the first press, which had already been shown once.
    platform::ScriptedRewarded& shown = w.video();
    ASSERT_EQ(shown.shows, 1);
    shown.OnUserEarnedReward.Raise(platform::Reward{"skin", 1});
    shown.OnAdClosed.Raise();
    w.Step();
    shown.OnAdClosed.Raise();  // a second close pays nothing more
    w.Step();
    EXPECT_EQ(w.Events(AnalyticManager::Event_show_ad_buy_character_done), 1);
    w.Step(3);
    EXPECT_EQ(w.Label(3), "Used");
    EXPECT_FALSE(w.Locked(3));
    EXPECT_EQ(w.Label(1), "Use");
    EXPECT_EQ(w.profile().CurrentSelectedSkin(), 3);

    // Back on the free skin, the rented one reads "Use" until its hour is over.
    w.Press(1);
    w.Step(3);
    EXPECT_EQ(w.Label(1), "Used");
    EXPECT_EQ(w.Label(3), "Use");
    const auto later =
        w.profile().clock() + std::chrono::seconds(static_cast<int>(GlobalGameplayConfig::UnlockSkinSecond) + 5);
    // later is worked out before the clock is replaced and captured by value. Calling clock()
    // inside the new function would make it call itself. The clock now stands still 5 seconds past
    // the end of the rental.
    w.profile().clock = [later] { return later; };
    w.Step(3);
    EXPECT_EQ(w.Label(3), "Unlock");
    EXPECT_TRUE(w.Locked(3));
}

TEST(ShopItem, RefreshesOnlyAsFrameTimeGathers) {
    ShopWorld w;
    ASSERT_TRUE(w.Tap("Main Menu/Shop Button"));
    w.Step(2);
    ShopItem* item = w.Items()[0];
    // A marker that no refresh would write, so its disappearance proves that the label was
    // redrawn.
    item->txtButtonName->text = "stale";
    engine::Time::setTimeScale(0);
    // Ten frames would be more than enough at normal speed, where three suffice below. At time
    // scale 0 they add no frame time, so the refresh never comes due.
    w.Step(10);
    EXPECT_EQ(item->txtButtonName->text, "stale") << "no refresh while time stands still";
    engine::Time::setTimeScale(1);
    w.Step(3);
    EXPECT_NE(item->txtButtonName->text, "stale");
}
