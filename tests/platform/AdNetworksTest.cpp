/*
 * Checks two ad networks: the house one, which plays out loads, closing delays and rewards over
 * time, and the scripted one, which records calls and raises events on demand. An ad goes through
 * the same path each time: create it, subscribe to its events, load, show, then close it through
 * the network. Events may arrive on another thread, so the tests gather them in a Recorder or in
 * atomics. They either wait in real time with WaitFor or, when the network follows an engine, run
 * frames and call Settle.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "common/DataFixture.h"
#include "common/Frame.h"
#include "platform/HouseAdNetwork.h"
#include "platform/ScriptedAdNetwork.h"

using namespace platform;

namespace {

// Waits (boundedly) for a condition another thread makes true.
template <class F>
bool WaitFor(F done) {
    // At most 1000 waits of 5 ms, about five seconds. The condition is asked once more for the
    // result, so it must have no side effects and must stay true once it is.
    for (int i = 0; i < 1000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}

// What an ad's events did, and whether each came from off the test's thread.
struct Recorder {
    // Guards events, which the network's thread fills while the test reads. allOffThread is atomic
    // because add writes it outside the lock.
    std::mutex mutex;
    std::vector<std::string> events;
    std::atomic<bool> allOffThread{true};
    // Taken when the Recorder is built, so it must be built on the test's own thread.
    std::thread::id testThread = std::this_thread::get_id();
    void add(const std::string& e) {
        // One event on the test's thread clears the flag for good. With no events it stays true,
        // so it means something only beside a check that events came.
        if (std::this_thread::get_id() == testThread) allOffThread = false;
        std::lock_guard lock(mutex);
        events.push_back(e);
    }
    // Hands out a copy, so the caller can look through it without the lock while more events
    // arrive.
    std::vector<std::string> get() {
        std::lock_guard lock(mutex);
        return events;
    }
    size_t size() { return get().size(); }
};

// Delays short enough for waiting in real time, and a fixed seed so that the fill and failure
// draws do not change from run to run.
HouseAdOptions Fast() {
    HouseAdOptions o;
    o.loadLatencySeconds = 0.01;
    o.interstitialCloseDelaySeconds = 0.05;
    o.rewardedVideoSeconds = 0.05;
    o.seed = 7;
    return o;
}

}  // namespace

TEST(HouseAdNetwork, LoadsByTheRatesAndRaisesFromItsOwnThread) {
    struct Case {
        double fill, failure;
        bool initialise;
        std::string expected;
    };
    // The third row sets both rates to 1 and expects the network error: a failure wins over a
    // fill. The last row skips Initialize, and even a certain fill then fails.
    const Case cases[] = {
        {1, 0, true, "loaded"},
        {0, 0, true, "failed no fill"},
        {1, 1, true, "failed network error"},
        {1, 0, false, "failed the network is not initialised"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        HouseAdOptions o = Fast();
        o.fillRate = c.fill;
        o.failureRate = c.failure;
        HouseAdNetwork network(o);
        if (c.initialise) network.Initialize("house");
        Recorder rec;
        auto ad = network.CreateInterstitial("house-interstitial");
        ad->OnAdLoaded.Subscribe([&] { rec.add("loaded"); });
        ad->OnAdFailedToLoad.Subscribe([&](const AdError& e) { rec.add("failed " + e.message); });
        // Loading comes after the subscriptions, since the event is raised from another thread and
        // could otherwise pass before anyone listens.
        ad->LoadAd({});
        ASSERT_TRUE(WaitFor([&] { return rec.size() == 1; }));
        EXPECT_EQ(rec.get()[0], c.expected);
        EXPECT_EQ(ad->IsLoaded(), c.expected == "loaded");
        EXPECT_TRUE(rec.allOffThread);
    }
}

TEST(HouseAdNetwork, AFillRateInBetweenFillsSomeLoads) {
    HouseAdOptions o = Fast();
    o.fillRate = 0.5;
    o.loadLatencySeconds = 0;
    HouseAdNetwork network(o);
    network.Initialize("house");
    std::atomic<int> loaded{0}, failed{0};
    auto ad = network.CreateRewarded("house-rewarded");
    ad->OnAdLoaded.Subscribe([&] { ++loaded; });
    ad->OnAdFailedToLoad.Subscribe([&](const AdError&) { ++failed; });
    for (int i = 0; i < 200; ++i) ad->LoadAd({});
    // Each load ends in one event, loaded or failed, so the two counts together must reach 200.
    ASSERT_TRUE(WaitFor([&] { return loaded + failed == 200; }));
    // With half the loads filled, about 100 of each are expected; 50 leaves a wide margin.
    EXPECT_GT(loaded, 50);
    EXPECT_GT(failed, 50);
}

TEST(HouseAdNetwork, InterstitialClosesOnlyAfterItsDelay) {
    HouseAdNetwork network(Fast());
    network.Initialize("house");
    Recorder rec;
    auto ad = network.CreateInterstitial("house-interstitial");
    ad->OnAdLoaded.Subscribe([&] { rec.add("loaded"); });
    ad->OnAdOpening.Subscribe([&] { rec.add("opening"); });
    ad->OnAdClosed.Subscribe([&] { rec.add("closed"); });
    // Showing before a load must do nothing. It raises no event either, as the list at the end
    // holds a single "opening".
    ad->Show();
    EXPECT_EQ(network.state().overlay, HouseAdState::Overlay::None) << "nothing loaded, nothing shown";
    ad->LoadAd({});
    ASSERT_TRUE(WaitFor([&] { return ad->IsLoaded(); }));
    ad->Show();
    // Showing uses the ad up: another show would need a new load.
    EXPECT_FALSE(ad->IsLoaded());
    EXPECT_EQ(network.state().overlay, HouseAdState::Overlay::Interstitial);
    EXPECT_EQ(network.state().unitId, "house-interstitial");
    EXPECT_FALSE(network.PressClose()) << "the close button waits";
    ASSERT_TRUE(WaitFor([&] { return network.state().secondsUntilClosable == 0; }));
    EXPECT_TRUE(network.PressClose());
    EXPECT_EQ(network.state().overlay, HouseAdState::Overlay::None);
    // The overlay is gone as soon as PressClose returns, but the closed event comes from the
    // network's thread and may be later.
    ASSERT_TRUE(WaitFor([&] { return rec.size() == 3; }));
    EXPECT_EQ(rec.get(), (std::vector<std::string>{"loaded", "opening", "closed"}));
    EXPECT_TRUE(rec.allOffThread);
}

TEST(HouseAdNetwork, RewardedVideoEarnsOnlyWhenWatchedToTheEnd) {
    HouseAdOptions o = Fast();
    // Longer than in Fast, so that the first pass can close the video well before its end.
    o.rewardedVideoSeconds = 0.2;
    HouseAdNetwork network(o);
    network.Initialize("house");
    for (bool watched : {false, true}) {
        SCOPED_TRACE(watched ? "watched" : "closed early");
        Recorder rec;
        auto ad = network.CreateRewarded("house-rewarded");
        // Kept apart from the Recorder, whose list then holds just the reward and the close.
        std::atomic<bool> loaded{false};
        ad->OnAdLoaded.Subscribe([&] { loaded = true; });
        ad->OnUserEarnedReward.Subscribe([&](const Reward&) { rec.add("earned"); });
        ad->OnAdClosed.Subscribe([&] { rec.add("closed"); });
        ad->LoadAd({});
        ASSERT_TRUE(WaitFor([&] { return loaded.load(); }));
        ad->Show();
        EXPECT_EQ(network.state().overlay, HouseAdState::Overlay::Rewarded);
        if (watched) {
            ASSERT_TRUE(WaitFor([&] { return network.state().rewardEarned; }));
        }
        // A rewarded ad may be closed at any point, unlike the interstitial; closing early costs
        // the reward, not the close.
        EXPECT_TRUE(network.PressClose());
        ASSERT_TRUE(WaitFor([&] { return rec.size() == (watched ? 2u : 1u); }));
        // Longer than the video: a reward for a closed video would have come by now.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // The reward comes before the close when the video was watched, and not at all otherwise.
        const std::vector<std::string> expected =
            watched ? std::vector<std::string>{"earned", "closed"} : std::vector<std::string>{"closed"};
        EXPECT_EQ(rec.get(), expected);
    }
}

TEST(HouseAdNetwork, BannerIsVisibleWhenShownWithAnAd) {
    HouseAdNetwork network(Fast());
    network.SetMediationConsent(true);
    network.SetMediationAgeRestrictedUser(true);
    network.Initialize("house");
    EXPECT_TRUE(network.mediationConsent());
    EXPECT_TRUE(network.mediationAgeRestricted());
    std::atomic<bool> loaded{false};
    auto banner = network.CreateBanner("house-banner", AdPosition::Bottom);
    banner->OnAdLoaded.Subscribe([&] { loaded = true; });
    // The wish to be shown is remembered: once the ad arrives the banner is visible without a
    // second Show.
    banner->Show();
    EXPECT_FALSE(network.state().bannerVisible) << "no ad yet";
    banner->LoadAd({});
    ASSERT_TRUE(WaitFor([&] { return loaded.load(); }));
    EXPECT_TRUE(network.state().bannerVisible);
    banner->Hide();
    EXPECT_FALSE(network.state().bannerVisible);
    // Shown again first, so that the last check tests Destroy and not the earlier Hide.
    banner->Show();
    banner->Destroy();
    EXPECT_FALSE(network.state().bannerVisible);
}

// With a thread of its own or without one (the browser), where events then come on the
// main thread as a frame begins.
TEST(HouseAdNetwork, FollowingAnEngineItCountsOnlyTheFramesTime) {
    for (bool threaded : {true, false}) {
        SCOPED_TRACE(threaded ? "threaded" : "on the main thread");
        testing_support::EngineInTempFolder env;
        HouseAdOptions o = Fast();
        o.loadLatencySeconds = 0.5;
        o.interstitialCloseDelaySeconds = 1;
        o.rewardedVideoSeconds = 2;
        o.threaded = threaded;
        HouseAdNetwork network(o);
        // From here the network's delays are counted in engine time, so the long ones below cost
        // only as many frames as they need.
        network.FollowEngineClock(*env.eng);
        network.Initialize("house");
        // Runs the frames, then settles the network, so that events due by then have been raised
        // when the checks follow.
        auto run = [&](float seconds) {
            env.eng->RunFor(seconds, testing_support::kFrame);
            EXPECT_TRUE(network.Settle());
        };
        auto ad = network.CreateInterstitial("house-interstitial");
        std::atomic<bool> loadedOnMainThread{false};
        // The test's thread id is captured by value here and compared with the thread that raises
        // the event.
        ad->OnAdLoaded.Subscribe(
            [&, main = std::this_thread::get_id()] { loadedOnMainThread = std::this_thread::get_id() == main; });
        ad->LoadAd({});
        // Real time passing moves nothing: only frames do.
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        EXPECT_TRUE(network.Settle());
        EXPECT_FALSE(ad->IsLoaded());
        run(0.4f);
        EXPECT_FALSE(ad->IsLoaded());
        // 0.4 + 0.15 = 0.55 s of frames, just past the load latency of 0.5 s.
        run(0.15f);
        ASSERT_TRUE(ad->IsLoaded());
        EXPECT_EQ(loadedOnMainThread, !threaded);

        ad->Show();
        run(0.9f);
        // 1 - 0.9 = 0.1 s remain. The tolerance of 0.02 is a little more than one frame of 1/60 s.
        EXPECT_NEAR(network.state().secondsUntilClosable, 0.1, 0.02);
        EXPECT_FALSE(network.PressClose());
        run(0.15f);
        EXPECT_TRUE(network.PressClose());

        // The rewarded video's countdown, frame by frame.
        auto video = network.CreateRewarded("house-rewarded");
        std::atomic<int> earned{0};
        video->OnUserEarnedReward.Subscribe([&](const Reward&) { ++earned; });
        video->LoadAd({});
        // Enough frames for the 0.5 s load, so the video is ready to be shown.
        run(0.55f);
        video->Show();
        // 1.9 of the 2 seconds leave 0.1 and no reward yet; the next 0.15 s passes the end and
        // must earn it once.
        run(1.9f);
        EXPECT_EQ(earned, 0);
        EXPECT_NEAR(network.state().videoSecondsLeft, 0.1, 0.02);
        run(0.15f);
        EXPECT_EQ(earned, 1);
        EXPECT_TRUE(network.state().rewardEarned);
    }
}

TEST(ScriptedAdNetwork, RecordsCallsAndRaisesEventsFromAnotherThread) {
    ScriptedAdNetwork network;
    network.SetMediationConsent(true);
    network.Initialize("app");
    auto interstitial = network.CreateInterstitial("unit-i");
    auto rewarded = network.CreateRewarded("unit-r");
    interstitial->LoadAd({});
    // Nothing is loaded yet, so this call is recorded but not counted as a show.
    interstitial->Show();
    Recorder rec;
    interstitial->OnAdLoaded.Subscribe([&] { rec.add("loaded"); });
    rewarded->OnUserEarnedReward.Subscribe([&](const Reward&) { rec.add("earned"); });
    // The checks below follow without a wait, so they rely on OnOtherThread returning after the
    // event was raised.
    ScriptedAdNetwork::OnOtherThread([&] { network.interstitials[0]->RaiseLoaded(); });
    ScriptedAdNetwork::OnOtherThread([&] { rewarded->OnUserEarnedReward.Raise(Reward{"coins", 1}); });
    EXPECT_EQ(rec.get(), (std::vector<std::string>{"loaded", "earned"}));
    EXPECT_TRUE(rec.allOffThread);
    EXPECT_TRUE(interstitial->IsLoaded());
    interstitial->Show();
    // Two calls to Show, one show: only the call after RaiseLoaded counts, while the list below
    // holds both. Raising events adds nothing to that list.
    EXPECT_EQ(network.interstitials[0]->shows, 1);
    EXPECT_EQ(network.calls(),
              (std::vector<std::string>{"SetMediationConsent true", "Initialize app", "CreateInterstitial unit-i",
                                        "CreateRewarded unit-r", "Interstitial.LoadAd unit-i",
                                        "Interstitial.Show unit-i", "Interstitial.Show unit-i"}));
}
