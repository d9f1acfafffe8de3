#pragma once
// Owns the advertisement formats. This is the part stage play needs: the
// interstitial after completed stages and the banner switch. There is no ad
// network behind it yet; on the desktop an interstitial "loads" at once and is
// closed by CloseInterstitial(), and a rewarded video likewise by
// CloseRewardVideo() (the overlay that would show them comes with the
// advertising work, together with the banner cycle).
#include <cstdint>
#include <functional>

#include "frame/SingletonBehavior.h"

namespace Quellora {

// Where a rewarded video is asked for; passed along, not used.
enum class AdsPlacement : int32_t { NONE = 0 };

class NewAdsManager : public CustomUtils::SingletonBehavior<NewAdsManager> {
public:
    // The banner may be loaded and shown from now on.
    bool isAllowBanner = false;
    // Called when the shown interstitial closes.
    std::function<void()> interstitialCallback;
    // An interstitial is loaded and may be shown.
    bool isInterstitialLoaded = false;

    void Awake() override;
    void Start() override;

    // Shows a loaded interstitial and calls `completed` when it closes; with none
    // loaded the request is dropped without calling back.
    void ShowInterstitial(std::function<void()> completed);
    void ShowBanner(bool isShow);

    // Shows a loaded rewarded video; `rewarded` is called once, when the player
    // has earned it and the video closes. With none loaded nothing happens.
    void ShowRewardVideo(std::function<void()> rewarded, AdsPlacement placement);
    bool IsRewardVideoLoaded() const { return isRVLoaded; }
    // A rewarded video is loaded and not yet shown (at once on the desktop).
    bool isRVLoaded = false;
    void RequestRewardVideo();
    // The shown rewarded video was dismissed, `earned` when it ran to its reward:
    // pays out at most once, then loads the next one.
    void CloseRewardVideo(bool earned);
    bool isShowingRewardVideo() const { return showingRewardVideo_; }

    // Loads the next interstitial (at once on the desktop).
    void RequestInterstitial();
    // The shown interstitial was dismissed: calls back, then loads the next one.
    void CloseInterstitial();
    bool isShowingInterstitial() const { return showingInterstitial_; }
    int interstitialShownCount() const { return interstitialShown_; }

private:
    bool showingInterstitial_ = false;
    int interstitialShown_ = 0;
    bool showingRewardVideo_ = false;
    std::function<void()> rewardedVideoSuccess_;
};

}  // namespace Quellora
