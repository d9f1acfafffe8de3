/*
 * Drives an ads manager through a scripted network and checks what it asks of that network and
 * when its callbacks reach the game. AdsBench builds an engine, attaches the manager, hands it the
 * network and runs one frame, so a test starts with the first loads already requested. Network
 * events are raised on another thread through FromNetwork, and the frame that follows is where the
 * manager's reaction becomes visible. Time passes in frames of kFrame, so waits are written as
 * frame counts: 60 frames make one second.
 */
#include "services/NewAdsManager.h"

#include <gtest/gtest.h>

#include <thread>

#include "common/DataFixture.h"
#include "common/Frame.h"
#include "data/Settings.h"
#include "engine/io/Log.h"
#include "platform/ScriptedAdNetwork.h"

using namespace Quellora;
using platform::ScriptedAdNetwork;
using testing_support::kFrame;

namespace {

// A manager on the scripted network, started (its first frame run).
struct AdsBench {
    // Declared first, so the engine exists before the constructor creates the manager's game
    // object and is destroyed last.
    testing_support::EngineInTempFolder env;
    std::shared_ptr<ScriptedAdNetwork> net = std::make_shared<ScriptedAdNetwork>();
    NewAdsManager* ads = nullptr;
    // Taken on the thread that builds the bench, which is also the one that calls Step. Tests
    // compare it with the thread a callback runs on.
    std::thread::id mainThread = std::this_thread::get_id();

    AdsBench() {
        engine::Log::SetEchoToStderr(false);
        ads = engine::GameObject::Create("ads")->AddComponent<NewAdsManager>();
        // The network is handed over before the first frame, so the start that runs in that frame
        // already finds it.
        ads->UseNetwork(net);
        Step();
    }
    void Step(int frames = 1) { env.eng->Run(frames, kFrame); }
    // These three return the newest object of their format. A later load may add another one, so a
    // test that needs the earlier ad keeps its own pointer to it.
    platform::ScriptedBanner& banner() { return *net->banners.back(); }
    platform::ScriptedInterstitial& interstitial() { return *net->interstitials.back(); }
    platform::ScriptedRewarded& rewarded() { return *net->rewardeds.back(); }
    // Raises what `fn` raises from another thread, as the real networks do, then runs the frame that takes it in.
    void FromNetwork(const std::function<void()>& fn) {
        ScriptedAdNetwork::OnOtherThread(fn);
        Step();
    }
};

}  // namespace

TEST(NewAdsManager, InitialisesTheNetworkAndLoadsEveryFormatWithTheTestDevices) {
    // Settings must be in place before the bench is built, because its constructor runs the frame
    // that reads the ids. The banner has both a live and a test id, while the other two formats
    // have test ids alone, so one run covers both choices.
    Settings::SetCurrent(Settings::Parse(R"({"android_ads_app_id":"app-1","android_banner_id":"live-banner",
        "test_android_banner_id":"t-banner","test_android_interstitial_id":"t-inter","test_android_rewardvideo_id":"t-rv",
        "ads_test_device_ids":"AAAA, BBBB"})"));
    AdsBench b;
    // The settings are global, so they are cleared here to keep these ids out of the tests that
    // follow.
    Settings::SetCurrent(std::nullopt);
    EXPECT_EQ(b.ads->gameObject().scene(), &b.env.eng->scenes().persistent()) << "kept across scene loads";
    // The whole call list is compared, so order counts: consent and age flags come before the
    // mediation starts, mediation before the network itself, and every load after that.
    const std::vector<std::string> expected = {
        "SetMediationConsent true", "SetMediationAgeRestrictedUser true", "InitializeMediation", "Initialize app-1",
        // Live units where the account has them, the network's test units elsewhere.
        "CreateBanner live-banner bottom", "Banner.LoadAd live-banner", "Banner.Hide live-banner",
        "CreateInterstitial t-inter", "Interstitial.LoadAd t-inter", "CreateRewarded t-rv", "Rewarded.LoadAd t-rv"};
    EXPECT_EQ(b.net->calls(), expected);
    // The setting is one string, "AAAA, BBBB"; it is split at the comma and the space after it is
    // dropped.
    EXPECT_EQ(b.banner().lastRequest.testDevices, (std::vector<std::string>{"AAAA", "BBBB"}));
    EXPECT_EQ(b.ads->bannerState, BANNER_STATE::REQUEST);
}

// UseNetwork is not called here, so the manager has to survive its start, its frame updates and
// all three show requests with no network at all.
TEST(NewAdsManager, WithoutANetworkNothingLoadsAndShowsAreRefused) {
    testing_support::EngineInTempFolder env;
    engine::Log::SetEchoToStderr(false);
    engine::LogCapture log;
    auto* ads = engine::GameObject::Create("ads")->AddComponent<NewAdsManager>();
    env.eng->Run(3, kFrame);
    ads->ShowBanner(true);
    env.eng->Run(3, kFrame);
    bool called = false;
    ads->ShowInterstitial([&] { called = true; });
    ads->ShowRewardVideo([&] { called = true; });
    EXPECT_FALSE(called);
    EXPECT_FALSE(ads->IsRewardVideoLoaded());
    // Refusing the interstitial logs one error. The refused reward video adds no second line with
    // this text.
    EXPECT_EQ(log.count(engine::LogLevel::Error, ">>>ShowInterstitial is not ready ..."), 1);
}

TEST(NewAdsManager, BannerCycleRequestLoadShowRefreshAndRetryAfterFailure) {
    AdsBench b;
    // Loaded before the menu allows the banner: the state moves, nothing is shown.
    b.FromNetwork([&] { b.banner().OnAdLoaded.Raise(); });
    // FromNetwork has already run the frame that handles the event, so the new state can be read
    // at once.
    EXPECT_EQ(b.ads->bannerState, BANNER_STATE::IS_LOADED);
    b.Step(30);
    EXPECT_FALSE(b.banner().visible);
    EXPECT_EQ(b.banner().loads, 1);

    b.ads->ShowBanner(true);
    b.Step();
    EXPECT_FALSE(b.banner().visible) << "not on the next frame";
    b.Step();
    EXPECT_TRUE(b.banner().visible) << "on the next frame but one";
    EXPECT_FLOAT_EQ(b.ads->currentCoolDown, NewAdsManager::REFRESH_BANNER_SECOND);

    // Counted from the show, 1795 frames are just under 30 s and the next 10 bring it to 1805,
    // about 30.08 s. The request must fall between the two checks.
    b.Step(1795);  // 29.9 s
    EXPECT_EQ(b.banner().loads, 1);
    b.Step(10);
    EXPECT_EQ(b.banner().loads, 2) << "a new request 30 s after the show";
    EXPECT_TRUE(b.banner().visible) << "the old banner stays up meanwhile";

    b.FromNetwork([&] { b.banner().OnAdFailedToLoad.Raise(platform::AdError{"no fill"}); });
    EXPECT_FLOAT_EQ(b.ads->currentCoolDown, NewAdsManager::TIME_TO_LOAD_BANNER);
    // The countdown restarts at the failure: 55 frames are about 0.92 s, too early, and 65 are
    // about 1.08 s, past the one-second wait.
    b.Step(55);
    EXPECT_EQ(b.banner().loads, 2);
    b.Step(10);
    EXPECT_EQ(b.banner().loads, 3) << "1 s after a failure";

    // Paused game time holds the countdown.
    b.FromNetwork([&] { b.banner().OnAdFailedToLoad.Raise(platform::AdError{"no fill"}); });
    // With a scale of 0, these 300 frames add no game time, so the retry stays pending. After the
    // scale is back at 1, the full second still has to pass.
    engine::Time::setTimeScale(0);
    b.Step(300);
    EXPECT_EQ(b.banner().loads, 3);
    engine::Time::setTimeScale(1);
    b.Step(65);
    EXPECT_EQ(b.banner().loads, 4);
}

TEST(NewAdsManager, InterstitialShownOnlyWhenLoadedAndItsCompletionRunsOnTheMainThreadAtClose) {
    AdsBench b;
    engine::LogCapture log;
    int completions = 0;
    bool onMain = false;
    auto completed = [&] {
        ++completions;
        onMain = std::this_thread::get_id() == b.mainThread;
    };
    // Asked before any load has finished, so the request is refused and its callback dropped:
    // completions counts 1 at the end, not 2.
    b.ads->ShowInterstitial(completed);
    EXPECT_EQ(log.count(engine::LogLevel::Error, ">>>ShowInterstitial is not ready ..."), 1);
    EXPECT_EQ(b.interstitial().shows, 0);

    // A failed load is retried at once.
    b.FromNetwork([&] { b.interstitial().OnAdFailedToLoad.Raise(platform::AdError{"offline"}); });
    // The first load came from the start and the second from the failure, within the same frame
    // that took the failure in.
    EXPECT_EQ(b.interstitial().loads, 2);

    b.FromNetwork([&] { b.interstitial().RaiseLoaded(); });
    b.ads->ShowInterstitial(completed);
    EXPECT_EQ(b.interstitial().shows, 1);
    b.ads->ShowInterstitial(completed);
    // The log count adds up over the test: one refusal before the load and one now. Showing uses
    // up the loaded ad, so a second show needs a new load.
    EXPECT_EQ(log.count(engine::LogLevel::Error, ">>>ShowInterstitial is not ready ..."), 2)
        << "shown, so no longer loaded";
    b.Step(10);
    EXPECT_EQ(completions, 0) << "only when it closes";

    b.FromNetwork([&] { b.interstitial().RaiseClosed(); });
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(onMain);
    EXPECT_EQ(b.interstitial().loads, 3) << "the next one loads after the close";
    EXPECT_EQ(b.net->interstitials.size(), 1u) << "one interstitial object for every load";
    // A second close with no show in between must find no callback left to run.
    b.FromNetwork([&] { b.interstitial().RaiseClosed(); });
    EXPECT_EQ(completions, 1) << "the completion belongs to one show";
}

TEST(NewAdsManager, RewardIsDeliveredOnceAtCloseOrResumeAndNeverForAVideoClosedEarly) {
    enum class Ending { EarnedThenClosed, ClosedEarly, EarnedResumedThenClosed };
    // Each case gets a fresh bench and plays the same video, differing in whether the reward is
    // earned and whether the app is paused and resumed before the close.
    struct Case {
        const char* name;
        Ending ending;
        int rewards;
    };
    const Case cases[] = {{"earned, closed", Ending::EarnedThenClosed, 1},
                          {"closed early", Ending::ClosedEarly, 0},
                          {"earned, back in the foreground, closed", Ending::EarnedResumedThenClosed, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsBench b;
        EXPECT_FALSE(b.ads->IsRewardVideoLoaded());
        b.FromNetwork([&] { b.rewarded().OnAdLoaded.Raise(); });
        ASSERT_TRUE(b.ads->IsRewardVideoLoaded());
        int rewards = 0;
        // Starts true and is combined with each delivery, so it also holds in the case where no
        // reward arrives and turns false if one delivery comes from another thread.
        bool onMain = true;
        auto reward = [&] {
            ++rewards;
            onMain = onMain && std::this_thread::get_id() == b.mainThread;
        };
        b.ads->ShowRewardVideo(reward, AdsPlacement::NONE);
        b.ads->ShowRewardVideo(reward, AdsPlacement::NONE);
        // Kept by address because rewarded() returns the newest ad, which after the close is the
        // replacement, not the one that was shown.
        auto* shown = &b.rewarded();
        EXPECT_EQ(shown->shows, 1) << "the second call does nothing";
        EXPECT_FALSE(b.ads->IsRewardVideoLoaded());

        if (c.ending != Ending::ClosedEarly)
            b.FromNetwork([&] { shown->OnUserEarnedReward.Raise(platform::Reward{"coins", 1}); });
        EXPECT_EQ(rewards, 0) << "earned is not yet delivered";
        if (c.ending == Ending::EarnedResumedThenClosed) {
            b.env.eng->SetApplicationPaused(true);
            EXPECT_EQ(rewards, 0);
            // The return to the foreground hands out the earned reward before the close event
            // arrives. The close that follows must then find nothing left to deliver, so the count
            // stays at 1.
            b.env.eng->SetApplicationPaused(false);
            EXPECT_EQ(rewards, 1) << "delivered on the return to the foreground";
        }
        b.FromNetwork([&] { shown->OnAdClosed.Raise(); });
        EXPECT_EQ(rewards, c.rewards);
        EXPECT_TRUE(onMain);
        // Two objects: the one that was shown and its replacement. Unlike the interstitial, a
        // rewarded ad is not loaded again on the same object.
        EXPECT_EQ(b.net->rewardeds.size(), 2u) << "a new rewarded ad loads after every close";
        EXPECT_EQ(b.rewarded().loads, 1);
        // Late events of the finished video change nothing.
        b.FromNetwork([&] {
            shown->OnUserEarnedReward.Raise(platform::Reward{});
            shown->OnAdClosed.Raise();
        });
        // Resuming is the other moment at which a reward is handed out, so it is tried again here
        // in case the late earned event left one pending.
        b.env.eng->SetApplicationPaused(false);
        EXPECT_EQ(rewards, c.rewards);
        EXPECT_EQ(b.net->rewardeds.size(), 2u);
    }
}

TEST(NewAdsManager, AFailedRewardedLoadTriesAgainOneGameSecondLater) {
    AdsBench b;
    b.FromNetwork([&] { b.rewarded().OnAdFailedToLoad.Raise(platform::AdError{"no fill"}); });
    // 50 frames are about 0.83 s, still within the wait; 15 more make 65, about 1.08 s. The retry
    // shows as a second object, not as a second load on the first.
    b.Step(50);
    EXPECT_EQ(b.net->rewardeds.size(), 1u);
    b.Step(15);
    ASSERT_EQ(b.net->rewardeds.size(), 2u);
    EXPECT_EQ(b.rewarded().loads, 1);
    b.FromNetwork([&] { b.rewarded().OnAdLoaded.Raise(); });
    EXPECT_TRUE(b.ads->IsRewardVideoLoaded());
}

TEST(NewAdsManager, DestructionLetsGoOfTheBannerAndTheInterstitial) {
    AdsBench b;
    // Both are fetched while the manager still exists, so the test can look at them after it has
    // gone.
    auto banner = b.net->banners.back();
    auto inter = b.net->interstitials.back();
    engine::Destroy(&b.ads->gameObject());
    b.Step();
    EXPECT_TRUE(banner->destroyed);
    EXPECT_TRUE(inter->destroyed);
    // No handler may stay subscribed, since a late network event would otherwise call into a
    // manager that no longer exists.
    EXPECT_EQ(banner->OnAdLoaded.count(), 0u);
    EXPECT_EQ(inter->OnAdClosed.count(), 0u);
}
