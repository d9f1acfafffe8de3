/*
 * Drives a push handler through scripted messaging, checking what it logs and that its
 * subscriptions end with its object.
 */
#include "boot/PushNotificationHandler.h"

#include <gtest/gtest.h>

#include <thread>

#include "boot/CrashReportingBootstrap.h"
#include "common/DataFixture.h"
#include "engine/io/Log.h"
#include "platform/ScriptedCloudKit.h"
#include "services/ServiceKits.h"

using namespace Quellora;

TEST(PushNotificationHandler, LogsTokensWithoutTheTokenAndMessagesWithTheirSenderUntilItsSceneEnds) {
    testing_support::EngineInTempFolder env;
    engine::Log::SetEchoToStderr(false);
    auto push = std::make_shared<platform::ScriptedPushMessaging>();
    ServiceKits k;
    k.push = push;
    ScopedServiceKits kits(k);
    auto* handler = engine::GameObject::Create("push")->AddComponent<PushNotificationHandler>();
    // One frame lets the new component start before any event is raised.
    env.eng->Step(1.0f / 60);
    EXPECT_NE(handler->gameObject().scene(), &env.eng->scenes().persistent());
    engine::LogCapture log;
    // Both events come from another thread, and the join finishes them before the log is counted.
    // No frame runs in between, so the handler has to log inside the callback itself.
    std::thread([&] {
        push->TokenReceived.Raise("secret-token-0123");
        push->MessageReceived.Raise(platform::PushMessage{"sender-42", "m1", {}});
    }).join();
    EXPECT_EQ(log.count(engine::LogLevel::Info, "Received a push registration token"), 1);
    EXPECT_FALSE(log.contains("secret-token-0123"));
    EXPECT_EQ(log.count(engine::LogLevel::Info, "Received a new message from: sender-42"), 1);

    engine::Destroy(&handler->gameObject());
    // The listener counts are read only after a frame has carried out the destruction.
    env.eng->Step(1.0f / 60);
    EXPECT_EQ(push->TokenReceived.count(), 0u);
    EXPECT_EQ(push->MessageReceived.count(), 0u);

    auto* crash = CrashReportingBootstrap::Instance();
    EXPECT_EQ(crash->gameObject().scene(), &env.eng->scenes().persistent());
}
