/*
 * Plays the part of an ad network with a queue of timed tasks: loading, showing and closing an ad
 * put closures in the core's map, and the network's thread, or a frame's start where there is
 * none, runs those that are due. The ads and the network share the core, whose one mutex guards
 * the queue, the clock and the overlay on screen. Tasks run with that mutex released, so event
 * handlers may call back in. A load succeeds only once Initialize has run, and Show needs a
 * finished load and a free screen. PressClose frees the screen, then queues the closed event.
 */
#include "platform/HouseAdNetwork.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "engine/core/Engine.h"

namespace platform {

using Clock = std::chrono::steady_clock;

// The network's thread and everything it and the ads share; the lock covers all of it.
// Times are seconds on the network's clock: the system's steady clock, or the
// engine's unscaled clock once the network follows an engine.
struct HouseAdNetwork::Core {
    explicit Core(HouseAdOptions o)
        : options(o), random(o.seed ? o.seed : std::random_device{}()), started(Clock::now()) {}

    double realNow() const { return std::chrono::duration<double>(Clock::now() - started).count(); }
    // The caller holds the mutex, because a frame may be changing engineNow on another thread.
    double nowLocked() const { return followsEngine ? engineNow : realNow(); }
    double now() const {
        std::lock_guard lock(mutex);
        return nowLocked();
    }

    // Drops the tasks still waiting, but a task already running finishes. Nothing can be queued
    // afterwards, so ads that outlive the network raise no further events.
    void stop() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
            tasks.clear();
        }
        wake.notify_all();
    }

    // Runs `fn` on the network's thread `delay` seconds from now.
    void schedule(double delay, std::function<void()> fn) {
        {
            std::lock_guard lock(mutex);
            if (stopping) return;
            // The sequence number keeps tasks with the same due time apart and in the order they
            // were queued. On an engine's clock, an ad shown and closed in one frame at 10 s gives
            // (10, 7) and (10, 8), so opening comes before closed.
            tasks.emplace(std::make_pair(nowLocked() + std::max(0.0, delay), ++sequence), std::move(fn));
        }
        wake.notify_all();
    }

    // Load outcome by the rates: empty text is a fill.
    std::string rollLoad() {
        // Draws from [0, 1), so a failureRate of 0 never fails and a fillRate of 1 always fills.
        // The second draw applies only to loads that passed the first: with failureRate 0.1 and
        // fillRate 0.5, 10% fail, 45% find no ad and 45% fill.
        std::lock_guard lock(mutex);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        if (!initialized) return "the network is not initialised";
        if (unit(random) < options.failureRate) return "network error";
        if (unit(random) >= options.fillRate) return "no fill";
        return "";
    }

    bool dueLocked() const { return !tasks.empty() && tasks.begin()->first.first <= nowLocked(); }

    // Raises every event due by now on the calling thread (no thread of its own).
    void runDue() {
        std::unique_lock lock(mutex);
        while (!stopping && dueLocked()) runFirstLocked(lock);
    }

    // Needs a non-empty queue and the lock held, and returns with it held again. The state may
    // have changed in between, so callers test their conditions anew after each call.
    void runFirstLocked(std::unique_lock<std::mutex>& lock) {
        auto first = tasks.begin();
        auto fn = std::move(first->second);
        tasks.erase(first);
        // The task has already left the map, so without this flag a waiter would take the queue
        // for finished while its handler is still running.
        running = true;
        // Tasks lock the mutex themselves, and it is not recursive: running one under the lock
        // would deadlock.
        lock.unlock();
        fn();
        fn = nullptr;  // what it held goes before the lock is taken again
        lock.lock();
        running = false;
    }

    void loop() {
        std::unique_lock lock(mutex);
        // Each wake-up, whether for a new task, a frame, a stop or no reason at all, goes back
        // through the tests from the top, so an earlier task queued during a wait is not missed.
        while (!stopping) {
            if (!dueLocked()) {
                settled.notify_all();
                if (tasks.empty() || followsEngine) {
                    // The engine's clock moves only when a frame says so (which wakes us).
                    wake.wait(lock);
                } else {
                    const double wait = tasks.begin()->first.first - realNow();
                    wake.wait_for(lock, std::chrono::duration<double>(std::max(0.0, wait)));
                }
                continue;
            }
            runFirstLocked(lock);
        }
        // A stop may come while someone waits in Settle or BeginFrame; this lets them go before
        // their timeout.
        settled.notify_all();
    }

    HouseAdOptions options;
    mutable std::mutex mutex;
    std::condition_variable wake, settled;
    // Keyed by due time and sequence number, so begin() is the next to run.
    std::map<std::pair<double, uint64_t>, std::function<void()>> tasks;
    uint64_t sequence = 0;
    bool stopping = false, running = false;
    std::mt19937 random;
    bool initialized = false, consent = false, ageRestricted = false;
    Clock::time_point started;
    bool followsEngine = false;
    // The unscaled time of the last frame that reported it; it holds still between frames.
    double engineNow = 0;

    // What is on screen.
    int visibleBanners = 0;
    HouseAdState::Overlay overlay = HouseAdState::Overlay::None;
    double shownAt = 0;
    std::string shownUnit;
    bool rewardEarned = false;
    // Counts shows, so a countdown of an earlier show cannot reward a later one.
    uint64_t showId = 0;
    // Raises the closed event of the overlay ad (set by the ad that is showing).
    std::function<void()> raiseClosed;
};

namespace {

// Hands each frame's unscaled time to the network it follows, before anything of the frame runs.
class HouseAdClockModule : public engine::EngineModule {
public:
    explicit HouseAdClockModule(engine::Engine& engine) : engine_(engine) {}
    int order() const override { return -100; }
    void BeginFrame() override {
        auto core = core_.lock();
        if (!core) return;
        // The inner lock must end before runDue, which takes the same mutex.
        if (!core->options.threaded) {
            {
                std::lock_guard lock(core->mutex);
                core->engineNow = engine_.time().unscaledTime;
            }
            core->runDue();
            return;
        }
        std::unique_lock lock(core->mutex);
        core->engineNow = engine_.time().unscaledTime;
        // With nothing due, the frame goes on at once and the thread stays asleep.
        if (!core->dueLocked()) return;
        core->wake.notify_all();
        // What falls due now is done before the frame takes its posted events, so an ad's
        // events land in the same frame every run (and every replay of it).
        core->settled.wait_for(lock, std::chrono::milliseconds(500),
                               [&] { return core->stopping || (!core->running && !core->dueLocked()); });
    }
    // Weak, so following a network does not keep its core alive; once the core is gone, frames
    // pass by without effect.
    std::weak_ptr<HouseAdNetwork::Core> core_;

private:
    engine::Engine& engine_;
};

}  // namespace

namespace {

using Core = HouseAdNetwork::Core;

class HouseBanner : public BannerView, public std::enable_shared_from_this<HouseBanner> {
public:
    HouseBanner(std::shared_ptr<Core> core, std::string unit) : core_(std::move(core)), unit_(std::move(unit)) {}
    // Takes a visible banner off the count. This locks the mutex, so the last reference to a
    // banner must not be dropped while holding it.
    ~HouseBanner() override { setVisible(false); }
    HouseBanner(const HouseBanner&) = delete;  // counted as visible by the network
    HouseBanner& operator=(const HouseBanner&) = delete;

    void LoadAd(const AdRequest&) override {
        // The queued task holds the ad weakly: an ad the game lets go of before the load ends
        // raises nothing, and core and ad do not keep each other alive.
        std::weak_ptr<HouseBanner> self = shared_from_this();
        core_->schedule(core_->options.loadLatencySeconds, [self] {
            auto me = self.lock();
            if (!me || me->destroyed_) return;
            const std::string failure = me->core_->rollLoad();
            // A failed reload leaves hasAd_ alone, so a banner that already had an ad stays on
            // screen.
            if (!failure.empty()) return me->OnAdFailedToLoad.Raise(AdError{failure});
            {
                std::lock_guard lock(me->core_->mutex);
                me->hasAd_ = true;
            }
            // Comes before the event, so a handler that reads state() already sees a banner whose
            // Show was called during the load.
            me->refresh();
            me->OnAdLoaded.Raise();
        });
    }
    void Show() override {
        {
            std::lock_guard lock(core_->mutex);
            shown_ = !destroyed_;
        }
        refresh();
    }
    void Hide() override {
        {
            std::lock_guard lock(core_->mutex);
            shown_ = false;
        }
        refresh();
    }
    // Final: a later Show leaves shown_ false, and a load still under way ends without an event.
    void Destroy() override {
        {
            std::lock_guard lock(core_->mutex);
            destroyed_ = true;
            shown_ = false;
        }
        refresh();
        ClearEvents();
    }

private:
    // A shown banner is visible once it has an ad to show.
    void refresh() {
        std::lock_guard lock(core_->mutex);
        setVisibleLocked(shown_ && hasAd_);
    }
    void setVisible(bool v) {
        std::lock_guard lock(core_->mutex);
        setVisibleLocked(v);
    }
    void setVisibleLocked(bool v) {
        // Only a change moves the count, so showing a banner twice adds one and hiding it takes
        // that one away.
        if (v == visible_) return;
        visible_ = v;
        core_->visibleBanners += v ? 1 : -1;
    }

    std::shared_ptr<Core> core_;
    std::string unit_;
    bool shown_ = false, hasAd_ = false, visible_ = false;
    // Atomic because the load task reads it without the mutex.
    std::atomic<bool> destroyed_{false};
};

class HouseInterstitial : public InterstitialAd, public std::enable_shared_from_this<HouseInterstitial> {
public:
    HouseInterstitial(std::shared_ptr<Core> core, std::string unit) : core_(std::move(core)), unit_(std::move(unit)) {}

    void LoadAd(const AdRequest&) override {
        std::weak_ptr<HouseInterstitial> self = shared_from_this();
        core_->schedule(core_->options.loadLatencySeconds, [self] {
            auto me = self.lock();
            if (!me || me->destroyed_) return;
            const std::string failure = me->core_->rollLoad();
            if (!failure.empty()) return me->OnAdFailedToLoad.Raise(AdError{failure});
            me->loaded_ = true;
            me->OnAdLoaded.Raise();
        });
    }
    bool IsLoaded() const override { return loaded_; }
    void Show() override {
        std::weak_ptr<HouseInterstitial> self = shared_from_this();
        {
            std::lock_guard lock(core_->mutex);
            // Returns without any event when the ad can't be shown. loaded_ is cleared only past
            // this test, so an ad turned away by another overlay can still be shown later.
            if (!loaded_ || destroyed_ || core_->overlay != HouseAdState::Overlay::None) return;
            loaded_ = false;
            core_->overlay = HouseAdState::Overlay::Interstitial;
            core_->shownAt = core_->nowLocked();
            core_->shownUnit = unit_;
            ++core_->showId;
            core_->raiseClosed = [self] {
                if (auto me = self.lock()) me->OnAdClosed.Raise();
            };
        }
        // Queued after the lock is released, as schedule takes it too. The overlay is already set,
        // so state() can report the ad before its opening event is raised.
        core_->schedule(0, [self] {
            if (auto me = self.lock()) me->OnAdOpening.Raise();
        });
    }
    // An overlay this ad already has on screen stays there until PressClose.
    void Destroy() override {
        destroyed_ = true;
        loaded_ = false;
        ClearEvents();
    }

private:
    std::shared_ptr<Core> core_;
    std::string unit_;
    std::atomic<bool> loaded_{false}, destroyed_{false};
};

class HouseRewarded : public RewardedAd, public std::enable_shared_from_this<HouseRewarded> {
public:
    HouseRewarded(std::shared_ptr<Core> core, std::string unit) : core_(std::move(core)), unit_(std::move(unit)) {}

    void LoadAd(const AdRequest&) override {
        std::weak_ptr<HouseRewarded> self = shared_from_this();
        core_->schedule(core_->options.loadLatencySeconds, [self] {
            auto me = self.lock();
            if (!me) return;
            const std::string failure = me->core_->rollLoad();
            if (!failure.empty()) return me->OnAdFailedToLoad.Raise(AdError{failure});
            me->loaded_ = true;
            me->OnAdLoaded.Raise();
        });
    }
    void Show() override {
        std::weak_ptr<HouseRewarded> self = shared_from_this();
        uint64_t show = 0;
        {
            std::lock_guard lock(core_->mutex);
            if (!loaded_ || core_->overlay != HouseAdState::Overlay::None) return;
            loaded_ = false;
            core_->overlay = HouseAdState::Overlay::Rewarded;
            core_->shownAt = core_->nowLocked();
            core_->shownUnit = unit_;
            core_->rewardEarned = false;
            // The countdown below carries this number to recognise its own show.
            show = ++core_->showId;
            core_->raiseClosed = [self] {
                if (auto me = self.lock()) me->OnAdClosed.Raise();
            };
        }
        // The reward comes when the countdown runs out, if this video is still on screen.
        core_->schedule(core_->options.rewardedVideoSeconds, [self, show] {
            // If the game has let go of the ad, its video stays on screen but earns nothing.
            auto me = self.lock();
            if (!me) return;
            {
                std::lock_guard lock(me->core_->mutex);
                // With 15 s videos, one shown at 0 s and closed at 5 s leaves its countdown
                // queued. If another starts at 8 s, the old countdown runs at 15 s, finds a newer
                // showId and stops, instead of rewarding the second after 7 s.
                if (me->core_->showId != show || me->core_->overlay != HouseAdState::Overlay::Rewarded) return;
                // Set before the event, so a handler that reads state() finds the reward earned.
                me->core_->rewardEarned = true;
            }
            me->OnUserEarnedReward.Raise(Reward{"house", 1});
        });
    }

private:
    std::shared_ptr<Core> core_;
    std::string unit_;
    std::atomic<bool> loaded_{false};
};

}  // namespace

// The thread keeps the core, not the network: ads the game still holds may outlive both.
HouseAdNetwork::HouseAdNetwork(HouseAdOptions options) : core_(std::make_shared<Core>(options)) {
    if (options.threaded) thread_ = std::thread([core = core_] { core->loop(); });
}

// Ads the game still holds stay usable objects, but raise nothing more.
HouseAdNetwork::~HouseAdNetwork() {
    core_->stop();
    // Waits for a handler still running, so the network must not be destroyed from inside an event
    // raised on its own thread: a thread cannot join itself.
    if (thread_.joinable()) thread_.join();
}

// Only kept for mediationConsent() to report; loads do not look at it.
void HouseAdNetwork::SetMediationConsent(bool consent) {
    std::lock_guard lock(core_->mutex);
    core_->consent = consent;
}

void HouseAdNetwork::SetMediationAgeRestrictedUser(bool ageRestricted) {
    std::lock_guard lock(core_->mutex);
    core_->ageRestricted = ageRestricted;
}

// House ads need no partner: there is nothing to start.
void HouseAdNetwork::InitializeMediation() {}

// Tested when a load falls due, not when it is asked for, so a load requested shortly before this
// call can still succeed.
void HouseAdNetwork::Initialize(const std::string&) {
    std::lock_guard lock(core_->mutex);
    core_->initialized = true;
}

std::shared_ptr<BannerView> HouseAdNetwork::CreateBanner(const std::string& unitId, AdPosition) {
    return std::make_shared<HouseBanner>(core_, unitId);
}

std::shared_ptr<InterstitialAd> HouseAdNetwork::CreateInterstitial(const std::string& unitId) {
    return std::make_shared<HouseInterstitial>(core_, unitId);
}

std::shared_ptr<RewardedAd> HouseAdNetwork::CreateRewarded(const std::string& unitId) {
    return std::make_shared<HouseRewarded>(core_, unitId);
}

HouseAdState HouseAdNetwork::state() const {
    std::lock_guard lock(core_->mutex);
    HouseAdState s;
    s.bannerVisible = core_->visibleBanners > 0;
    s.overlay = core_->overlay;
    // With nothing on screen, the unit and the times keep their defaults.
    if (s.overlay == HouseAdState::Overlay::None) return s;
    s.unitId = core_->shownUnit;
    const double shownFor = core_->nowLocked() - core_->shownAt;
    if (s.overlay == HouseAdState::Overlay::Interstitial) {
        // With a 3 s delay, an ad shown 1.2 s ago gives 1.8, and from 3 s on it stays at 0.
        s.secondsUntilClosable = std::max(0.0, core_->options.interstitialCloseDelaySeconds - shownFor);
    } else {
        s.rewardEarned = core_->rewardEarned;
        s.videoSeconds = core_->options.rewardedVideoSeconds;
        s.videoSecondsLeft = s.rewardEarned ? 0 : std::max(0.0, core_->options.rewardedVideoSeconds - shownFor);
    }
    return s;
}

bool HouseAdNetwork::PressClose() {
    std::function<void()> raise;
    {
        std::lock_guard lock(core_->mutex);
        if (core_->overlay == HouseAdState::Overlay::None) return false;
        // The same bound as in state(): at 2.9 s of a 3 s delay the press is refused, at exactly 3
        // s it closes. A rewarded video skips this test.
        if (core_->overlay == HouseAdState::Overlay::Interstitial &&
            core_->nowLocked() - core_->shownAt < core_->options.interstitialCloseDelaySeconds)
            return false;
        // The screen is free before the closed event is raised, so its handler can show the next
        // ad straight away.
        core_->overlay = HouseAdState::Overlay::None;
        raise = std::move(core_->raiseClosed);
        core_->raiseClosed = nullptr;
    }
    // Queued rather than called, so the event comes from the same place as the others and not from
    // inside the press.
    if (raise) core_->schedule(0, std::move(raise));
    return true;
}

void HouseAdNetwork::FollowEngineClock(engine::Engine& engine) {
    auto& clock = engine.module<HouseAdClockModule>();
    clock.core_ = core_;
    {
        std::lock_guard lock(core_->mutex);
        // Must be read before followsEngine is set, while nowLocked() still gives the old clock.
        // If that reads 12 and the engine 3, a task due at 12.4 moves to 3.4 and an ad shown at 10
        // to 1, so both keep their 0.4 s left and 2 s shown.
        const double from = core_->nowLocked(), to = engine.time().unscaledTime;
        // What is under way keeps the time it has left.
        std::map<std::pair<double, uint64_t>, std::function<void()>> moved;
        // Map keys can't be changed in place, so the queue is rebuilt; the old sequence numbers
        // keep ties in order.
        for (auto& [when, fn] : core_->tasks)
            moved.emplace(std::make_pair(when.first - from + to, when.second), std::move(fn));
        core_->tasks = std::move(moved);
        core_->shownAt += to - from;
        core_->followsEngine = true;
        core_->engineNow = to;
    }
    // The thread may be in a timed wait on the system's clock; this makes it look again and wait
    // for frames instead.
    core_->wake.notify_all();
}

bool HouseAdNetwork::Settle(double timeoutSeconds) {
    if (!core_->options.threaded) {
        // Until an engine is followed nothing is raised here, and the answer is false if something
        // is already due.
        if (core_->followsEngine) core_->runDue();
        std::lock_guard lock(core_->mutex);
        return !core_->dueLocked();
    }
    std::unique_lock lock(core_->mutex);
    // Tasks due later do not count: right after a LoadAd with 0.5 s latency this can return true
    // with the load still to come. A stopped network also counts as settled.
    return core_->settled.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                                   [&] { return core_->stopping || (!core_->running && !core_->dueLocked()); });
}

bool HouseAdNetwork::initialized() const {
    std::lock_guard lock(core_->mutex);
    return core_->initialized;
}

bool HouseAdNetwork::mediationConsent() const {
    std::lock_guard lock(core_->mutex);
    return core_->consent;
}

bool HouseAdNetwork::mediationAgeRestricted() const {
    std::lock_guard lock(core_->mutex);
    return core_->ageRestricted;
}

}  // namespace platform
