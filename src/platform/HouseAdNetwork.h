#pragma once
// The desktop's ad network: it serves the game's own house ads. A bottom banner,
// a full-screen interstitial whose close button works after a few seconds, and a
// rewarded video whose reward is earned only when its countdown runs out. Loads
// succeed, fail or find no ad by the rates given, after the given latency; every
// event is raised from the network's own thread, or where there are no threads
// (the browser) on the main thread as a frame begins. The window draws what
// state() says and hands the player's close press to PressClose(). Its times run
// on the system's clock, or on an engine's unscaled clock once it follows one.
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Threads.h"
#include "platform/AdNetwork.h"

namespace engine {
class Engine;
}

namespace platform {

struct HouseAdOptions {
    // Share of loads that find an ad (after the failures below).
    double fillRate = 1.0;
    // Share of loads that fail as if the network were unreachable.
    double failureRate = 0.0;
    double loadLatencySeconds = 0.5;
    double interstitialCloseDelaySeconds = 3.0;
    double rewardedVideoSeconds = 15.0;
    // 0: seeded from the system's random device.
    uint32_t seed = 0;
    // False: no thread of its own; nothing is raised until it follows an engine's clock,
    // then events due are raised as each frame begins.
    bool threaded = engine::kThreadsAvailable;
};

struct HouseAdState {
    enum class Overlay { None, Interstitial, Rewarded };
    bool bannerVisible = false;
    Overlay overlay = Overlay::None;
    // Interstitial: seconds before its close button works (0: it works).
    double secondsUntilClosable = 0;
    // Rewarded: seconds of video left (0: watched to the end).
    double videoSecondsLeft = 0;
    // Rewarded: the whole video's length.
    double videoSeconds = 0;
    bool rewardEarned = false;
    // The unit of the ad shown, for the overlay's caption.
    std::string unitId;
};

class HouseAdNetwork : public AdNetwork {
public:
    explicit HouseAdNetwork(HouseAdOptions options = {});
    // Stops the network's thread; events not raised yet are dropped.
    ~HouseAdNetwork() override;
    HouseAdNetwork(const HouseAdNetwork&) = delete;  // owns its thread
    HouseAdNetwork& operator=(const HouseAdNetwork&) = delete;

    void SetMediationConsent(bool consent) override;
    void SetMediationAgeRestrictedUser(bool ageRestricted) override;
    void InitializeMediation() override;
    void Initialize(const std::string& appId) override;

    std::shared_ptr<BannerView> CreateBanner(const std::string& unitId, AdPosition position) override;
    std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId) override;
    std::shared_ptr<RewardedAd> CreateRewarded(const std::string& unitId) override;

    // What is on screen now (thread-safe).
    HouseAdState state() const;
    // The player pressed the overlay's close button: an interstitial closes once
    // closable; a rewarded video closes at any time, without its reward if early.
    // False when nothing closed.
    bool PressClose();

    // From now on latency, close delays and videos count the engine's unscaled time
    // (a frame moves it; a paused or stepped engine holds or steps the ads with it).
    // Main thread; what is under way keeps the time it has left.
    void FollowEngineClock(engine::Engine& engine);
    // Waits until every event due by now has been raised; false after `timeoutSeconds`.
    // Without a thread of its own, raises them here.
    bool Settle(double timeoutSeconds = 2.0);

    bool initialized() const;
    bool mediationConsent() const;
    bool mediationAgeRestricted() const;

    struct Core;

private:
    std::shared_ptr<Core> core_;
    std::thread thread_;
};

}  // namespace platform
