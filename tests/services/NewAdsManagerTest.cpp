#include "services/NewAdsManager.h"

#include <gtest/gtest.h>

#include "common/DataFixture.h"
#include "engine/io/Log.h"

using namespace Quellora;

TEST(NewAdsManager, ShowsALoadedInterstitialAndCallsBackWhenItCloses) {
    testing_support::EngineInTempFolder env;
    engine::Log::SetEchoToStderr(false);
    auto* ads = engine::GameObject::Create("ads")->AddComponent<NewAdsManager>();
    EXPECT_EQ(ads->gameObject().scene(), &env.eng->scenes().persistent()) << "kept across scene loads";
    env.eng->Step(1.0f / 60);
    ASSERT_TRUE(ads->isInterstitialLoaded) << "loaded before the first frame";
    int closed = 0;
    ads->ShowInterstitial([&] { ++closed; });
    EXPECT_TRUE(ads->isShowingInterstitial());
    EXPECT_FALSE(ads->isInterstitialLoaded);
    EXPECT_EQ(closed, 0) << "only when it closes";
    ads->CloseInterstitial();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(ads->isInterstitialLoaded) << "the next one loads after a close";
    ads->CloseInterstitial();
    EXPECT_EQ(closed, 1) << "nothing shown, nothing to close";
}

TEST(NewAdsManager, DropsARequestWhenNothingIsLoaded) {
    testing_support::EngineInTempFolder env;
    engine::Log::SetEchoToStderr(false);
    auto* ads = engine::GameObject::Create("ads")->AddComponent<NewAdsManager>();
    env.eng->Step(1.0f / 60);
    ads->isInterstitialLoaded = false;
    engine::LogCapture log;
    bool called = false;
    ads->ShowInterstitial([&] { called = true; });
    EXPECT_EQ(log.count(engine::LogLevel::Error, ">>>ShowInterstitial is not ready ..."), 1);
    EXPECT_FALSE(ads->isShowingInterstitial());
    ads->CloseInterstitial();
    EXPECT_FALSE(called);
    EXPECT_EQ(ads->interstitialShownCount(), 0);

    EXPECT_FALSE(ads->isAllowBanner);
    ads->ShowBanner(true);
    EXPECT_TRUE(ads->isAllowBanner);
}
