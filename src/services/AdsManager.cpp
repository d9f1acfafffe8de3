/*
 * Survives scene loads and starts a routine that waits one frame and ends.
 */
#include "services/AdsManager.h"

namespace Quellora {

void AdsManager::Awake() { engine::DontDestroyOnLoad(&gameObject()); }

void AdsManager::Start() { Initialize(); }

void AdsManager::Initialize() {
    if (currentAdsProvider == AdsProvider::SecondaryNetwork) StartRoutine(InitSecondaryNetwork());
}

engine::Routine AdsManager::InitSecondaryNetwork() { co_await engine::NextFrame{}; }

// The callbacks are dropped without being called, neither for completion nor for unavailability,
// so a caller must not wait on them.
void AdsManager::ShowRewardedVideo(std::function<void()>, std::function<void()>, std::function<void()>) {}
void AdsManager::ShowInterstitial(std::function<void()>, std::function<void()>) {}
void AdsManager::ShowBanner(bool) {}

void AdsManager::DebugLog(const std::string& message) const {
    if (debugEnable) engine::Log::Info(message);
}

}  // namespace Quellora
