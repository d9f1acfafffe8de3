/*
 * Checks which analytics back-ends receive an event, in what form, and when each is started. A
 * bench installs scripted back-ends, applies the test's switches and steps the engine one frame,
 * in which the manager starts what is switched on; the tests then log events or pause and resume
 * the application and read what the scripted objects recorded. With the game's own service
 * switched in, events travel through a real outbox to a callback that collects them. Settings and
 * the identity sink are global, so a test that sets them does so before the bench and they are
 * cleared afterwards.
 */
#include "services/AnalyticManager.h"

#include <gtest/gtest.h>

#include "common/DataFixture.h"
#include "common/Frame.h"
#include "data/Settings.h"
#include "engine/io/Log.h"
#include "platform/ScriptedCloudKit.h"
#include "platform/ScriptedSocialKit.h"
#include "services/ServiceKits.h"

#include <mutex>
#include <nlohmann/json.hpp>

using namespace Quellora;

namespace {

// The identifier is the one the service's event context is given too, so a test can compare both
// against the same text.
struct FixedDevice : platform::DeviceInfo {
    std::string UniqueIdentifier() override { return "0123abcd"; }
    std::string Model() override { return "Bench PC"; }
};

// A manager on scripted back-ends; `setup` sets its switches before its first frame.
struct AnalyticsBench {
    // Declared first, so it is destroyed last: the kits below are taken down while the engine and
    // its folder still exist.
    testing_support::EngineInTempFolder env;
    std::shared_ptr<platform::ScriptedCloudAnalytics> cloud = std::make_shared<platform::ScriptedCloudAnalytics>();
    std::shared_ptr<platform::ScriptedSocialKit> social = std::make_shared<platform::ScriptedSocialKit>();
    std::shared_ptr<platform::ScriptedAttributionKit> attribution =
        std::make_shared<platform::ScriptedAttributionKit>();
    std::shared_ptr<platform::ScriptedProductAnalytics> product =
        std::make_shared<platform::ScriptedProductAnalytics>();
    std::unique_ptr<ScopedServiceKits> kits;
    AnalyticManager* am = nullptr;
    // What the game's own service was sent (when the bench gives it one).
    std::shared_ptr<platform::ServiceAnalytics> service;
    std::vector<nlohmann::json> toService;
    // Guards toService, since the outbox may call the sender on another thread than the test's.
    std::mutex toServiceMutex;

    // The order matters: the kits are installed before the manager is fetched, and the switches
    // are set before the first Step, because that frame starts the back-ends that are switched on.
    // A switch set later would miss it.
    explicit AnalyticsBench(const std::function<void(AnalyticManager&)>& setup = {}, bool withService = false) {
        engine::Log::SetEchoToStderr(false);
        ServiceKits k;
        k.cloudAnalytics = cloud;
        k.social = social;
        k.attribution = attribution;
        k.productAnalytics = product;
        k.device = std::make_shared<FixedDevice>();
        if (withService) {
            platform::EventOutboxOptions o;
            o.folder = env.dir.file("outbox");
            service = std::make_shared<platform::ServiceAnalytics>(
                o,
                [this](const std::string& body, std::function<void(int)> done) {
                    // Takes the place of the network: the batch is unpacked into single events,
                    // and the answer 200 tells the outbox that it was delivered.
                    const nlohmann::json batch = nlohmann::json::parse(body);
                    std::lock_guard lock(toServiceMutex);
                    for (const auto& e : batch["events"]) toService.push_back(e);
                    done(200);
                },
                platform::ServiceEventContext{"0123abcd", "s1", {}, {}, {}});
            k.serviceAnalytics = service;
        }
        kits = std::make_unique<ScopedServiceKits>(std::move(k));
        am = AnalyticManager::Instance();
        if (setup) setup(*am);
        env.eng->Step(testing_support::kFrame);
    }
    // The sink is static and a test's lambda holds references to its local variables, so it must
    // be cleared before those go out of scope.
    ~AnalyticsBench() { AnalyticManager::deviceIdentitySink = nullptr; }
};

// Leaves out product analytics, which receives events without a switch being set here.
void AllOn(AnalyticManager& m) { m.isUsingCloudAnalytics = m.isUsingSocialEvents = m.isUsingAttribution = true; }

}  // namespace

TEST(AnalyticManager, WithOnlyTheDefaultSwitchAnEventReachesTheEngineBackEndAlone) {
    engine::LogCapture log;
    AnalyticsBench b;
    b.am->LogEvent(AnalyticManager::Event_click_show_shop_dialog);
    ASSERT_EQ(b.product->events.size(), 1u);
    EXPECT_EQ(b.product->events[0].name, "click_show_shop_dialog");
    EXPECT_FALSE(b.product->events[0].parameters.has_value());
    EXPECT_TRUE(b.cloud->events.empty());
    EXPECT_EQ(b.cloud->logins, 0);
    EXPECT_TRUE(b.social->events.empty());
    EXPECT_EQ(b.social->initCalls, 0);
    EXPECT_TRUE(b.attribution->calls.empty());
    EXPECT_EQ(log.count(engine::LogLevel::Info, "[Analytics] click_show_shop_dialog"), 1);
}

TEST(AnalyticManager, EveryBackEndGetsTheEventInItsOwnForm) {
    AnalyticsBench b(AllOn);
    b.am->LogEvent(AnalyticManager::Event_show_shop_dialog);
    b.am->LogEvent(
        AnalyticManager::Event_level_up,
        {{"value", AnalyticValue(12)}, {"skin", AnalyticValue(std::string("nurse"))}, {"rate", AnalyticValue(1.5f)}});

    ASSERT_EQ(b.cloud->events.size(), 2u);
    EXPECT_EQ(b.cloud->events[0].name, "show_shop_dialog");
    EXPECT_TRUE(b.cloud->events[0].parameters.empty()) << "no parameters: an empty array";
    // This back-end gets a list in the order given, with each value turned into text: the integer
    // 12 becomes "12" and the float 1.5 becomes "1.5".
    const auto& cloudParams = b.cloud->events[1].parameters;
    ASSERT_EQ(cloudParams.size(), 3u);
    EXPECT_EQ(cloudParams[0].name, "value");
    EXPECT_EQ(cloudParams[0].value, "12");
    EXPECT_EQ(cloudParams[1].name, "skin");
    EXPECT_EQ(cloudParams[1].value, "nurse");
    EXPECT_EQ(cloudParams[2].name, "rate");
    EXPECT_EQ(cloudParams[2].value, "1.5");

    ASSERT_EQ(b.social->events.size(), 2u);
    EXPECT_FALSE(b.social->events[0].parameters.has_value()) << "absent stays absent";
    EXPECT_FALSE(b.social->events[1].valueToSum.has_value());
    ASSERT_TRUE(b.social->events[1].parameters.has_value());
    // The social and product back-ends keep the types but widen them: int to int64_t and float to
    // double. 1.5 is exact in both widths, so plain equality works.
    const platform::ParameterMap expected = {{"value", int64_t{12}}, {"skin", std::string("nurse")}, {"rate", 1.5}};
    EXPECT_EQ(*b.social->events[1].parameters, expected);

    ASSERT_EQ(b.product->events.size(), 2u);
    EXPECT_FALSE(b.product->events[0].parameters.has_value());
    ASSERT_TRUE(b.product->events[1].parameters.has_value());
    EXPECT_EQ(*b.product->events[1].parameters, expected);
    EXPECT_EQ(b.attribution->calls.size(), 2u) << "started only: it receives no events";
}

TEST(AnalyticManager, StartsTheBackEndsAndReactivatesTheSocialKitInTheForeground) {
    // Has to come before the bench, whose first frame hands the key to the attribution kit. It is
    // reset right after, as the key has been used by then and the settings are shared by all
    // tests.
    Settings::SetCurrent(Settings::Parse(R"({"attribution_key":"k3yK3yk3yK3yk3yK3yk3yK"})"));
    std::string id, model;
    AnalyticManager::deviceIdentitySink = [&](const std::string& i, const std::string& m) {
        id = i;
        model = m;
    };
    AnalyticsBench b(AllOn);
    Settings::SetCurrent(std::nullopt);
    EXPECT_EQ(id, "0123abcd");
    EXPECT_EQ(model, "Bench PC");
    EXPECT_EQ(b.cloud->logins, 1);
    EXPECT_EQ(b.attribution->calls, (std::vector<std::string>{"SetDeveloperKey k3yK3yk3yK3yk3yK3yk3yK",
                                                              "Init k3yK3yk3yK3yk3yK3yk3yK AnalyticManager"}));
    EXPECT_EQ(b.social->initCalls, 1);
    EXPECT_EQ(b.social->activations, 0) << "activated once initialised";
    // Initialisation finishes when the test says so, which shows that activation waits for it.
    // From then on each return to the foreground activates once more, so the count goes from 1 to
    // 2.
    b.social->FinishInit();
    EXPECT_EQ(b.social->activations, 1);
    b.env.eng->SetApplicationPaused(true);
    EXPECT_EQ(b.social->activations, 1) << "pausing does nothing";
    b.env.eng->SetApplicationPaused(false);
    EXPECT_EQ(b.social->activations, 2);
}

TEST(AnalyticManager, TheForegroundStartsTheSocialKitEvenWithItsSwitchOff) {
    AnalyticsBench off;
    EXPECT_EQ(off.social->initCalls, 0);
    // No pause came before this; being told it is in the foreground is enough to start the kit.
    off.env.eng->SetApplicationPaused(false);
    EXPECT_EQ(off.social->initCalls, 1);
    off.social->FinishInit();
    EXPECT_EQ(off.social->activations, 1);
    EXPECT_TRUE(off.social->events.empty());
}

TEST(AnalyticManager, TheGamesServiceGetsEveryEventAndTheFunnelsWhichNothingElseSees) {
    engine::LogCapture log;
    AnalyticsBench b({}, true);
    b.am->LogEvent(AnalyticManager::Event_level_up, {{"value", AnalyticValue(4)}});
    b.am->LogFunnelEvent("funnel_stage_end", {{"stage", AnalyticValue(5)},
                                              {"result", AnalyticValue(std::string("lose"))},
                                              {"temperature", AnalyticValue(39.0f)}});
    // Delivery runs apart from LogEvent, so the collected events can be read once the outbox
    // reports them sent.
    ASSERT_TRUE(b.service->outbox().WaitUntilSent(10));
    std::lock_guard lock(b.toServiceMutex);
    ASSERT_EQ(b.toService.size(), 2u);
    EXPECT_EQ(b.toService[0]["name"], "level_up");
    // Values stay JSON numbers on this route, unlike the text the cloud back-end gets.
    EXPECT_EQ(b.toService[0]["params"], nlohmann::json({{"value", 4}}));
    EXPECT_EQ(b.toService[0]["device_id"], "0123abcd");
    EXPECT_EQ(b.toService[1]["name"], "funnel_stage_end");
    EXPECT_EQ(b.toService[1]["params"]["temperature"], 39.0);
    // The table's event reached the engine back-end as ever; the funnel's did not, nor the log.
    ASSERT_EQ(b.product->events.size(), 1u);
    EXPECT_EQ(b.product->events[0].name, "level_up");
    EXPECT_FALSE(log.contains("funnel_stage_end"));
}
