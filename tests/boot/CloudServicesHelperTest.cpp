/*
 * Follows CloudServicesHelper from the dependency check through one remote-config fetch to the
 * answers it gives. Most tests use scripted kits, where a fix or a fetch stays pending until the
 * test finishes it and a stepped frame lets the helper take the result in. The last test uses the
 * desktop kits with a real HTTP request and asks through the music helper. In both set-ups the
 * kits must be installed before the first Instance() call, as the helper begins its work with
 * them.
 */
#include "boot/CloudServicesHelper.h"

#include <gtest/gtest.h>

#include "audio/QuelloraAudioHelper.h"
#include "common/DataFixture.h"
#include "common/LoopbackServer.h"
#include "common/PumpUntil.h"
#include "content/Connections.h"
#include "engine/io/Log.h"
#include "platform/DesktopCloudKit.h"
#include "platform/ScriptedCloudKit.h"
#include "services/ServiceKits.h"

using namespace Quellora;
using testing_support::kFrame;

namespace {

// Members are destroyed in reverse order, so the scoped kits go before the engine they were used
// with.
struct ScriptedCloudBench {
    testing_support::EngineInTempFolder env;
    std::shared_ptr<platform::ScriptedCloudApp> app = std::make_shared<platform::ScriptedCloudApp>();
    std::shared_ptr<platform::ScriptedRemoteConfig> config = std::make_shared<platform::ScriptedRemoteConfig>();
    std::unique_ptr<ScopedServiceKits> kits;
    CloudServicesHelper* cloud = nullptr;

    // status is what the first dependency check finds, afterFix what holds once FinishFixes has
    // run.
    explicit ScriptedCloudBench(platform::DependencyStatus status = platform::DependencyStatus::Available,
                                platform::DependencyStatus afterFix = platform::DependencyStatus::Available) {
        engine::Log::SetEchoToStderr(false);
        app->status = status;
        app->statusAfterFix = afterFix;
        ServiceKits k;
        k.cloudApp = app;
        k.remoteConfig = config;
        // Installed before Instance(), so that the helper starts on the scripted kits; the Step
        // that follows lets its start-up run, and with usable dependencies the fetch is already
        // pending when the constructor returns.
        kits = std::make_unique<ScopedServiceKits>(std::move(k));
        cloud = CloudServicesHelper::Instance();
        Step();
    }
    void Step(int frames = 1) { env.eng->Run(frames, kFrame); }
    // Asks for the key the music helper uses.
    std::string Ask() { return cloud->GetStringRemoteConfig("background_music"); }
};

}  // namespace

TEST(CloudServicesHelper, AnswersErrorBeforeTheFetchThenTheFetchedValueForTheRestOfTheRun) {
    ScriptedCloudBench b;
    EXPECT_EQ(b.cloud->gameObject().scene(), &b.env.eng->scenes().persistent());
    EXPECT_EQ(b.config->defaults, (std::map<std::string, std::string>{{"background_music", "default"}}));
    EXPECT_EQ(b.config->fetchExpirations, std::vector<double>{0}) << "one fetch, never from a cache";
    EXPECT_EQ(b.Ask(), "error");
    b.config->serverValues = {{"background_music", "corona_vn"}};
    // Until this call the fetch is pending, which is why the question above got "error" and not
    // the registered "default".
    b.config->FinishFetches(true);
    b.Step();
    EXPECT_TRUE(b.cloud->cloudInitialized);
    EXPECT_EQ(b.Ask(), "corona_vn");
    EXPECT_EQ(b.Ask(), "corona_vn");
    EXPECT_EQ(b.config->activations, 3) << "every question activates the last fetched values";
    // Asking starts no further fetch: three questions, still the one from start-up.
    EXPECT_EQ(b.config->fetchExpirations.size(), 1u);
}

TEST(CloudServicesHelper, AFailedFetchAnswersTheDefaultAndABrokenReadAnswersError) {
    ScriptedCloudBench b;
    // A fetch finished off the main thread is taken in on it.
    std::thread([&] { b.config->FinishFetches(false); }).join();
    b.Step();
    // A failed fetch still ends the waiting, so the answer moves from "error" to the default
    // registered at start-up.
    EXPECT_EQ(b.Ask(), "default");
    b.config->failReads = true;
    // Capturing starts here, so the count below covers this one failing read. The exception does
    // not reach the caller: it becomes a log line and the answer "error".
    engine::LogCapture log;
    EXPECT_EQ(b.Ask(), "error");
    EXPECT_EQ(log.count(engine::LogLevel::Error, "RemoteConfig - exception = scripted read failure"), 1);
}

TEST(CloudServicesHelper, UnusableDependenciesAreFixedOnceOrLeaveRemoteConfigUnavailable) {
    {
        SCOPED_TRACE("fixable");
        ScriptedCloudBench b(platform::DependencyStatus::UnavailableMissing);
        EXPECT_TRUE(b.config->fetchExpirations.empty()) << "no fetch before the fix";
        b.app->FinishFixes();
        b.Step();
        EXPECT_EQ(b.config->fetchExpirations.size(), 1u);
        // serverValues was left empty, so the fetch succeeds without bringing the key.
        b.config->FinishFetches(true);
        b.Step();
        EXPECT_EQ(b.Ask(), "default") << "the server did not set the key";
    }
    {
        SCOPED_TRACE("not fixable");
        ScriptedCloudBench b(platform::DependencyStatus::UnavailableMissing,
                             platform::DependencyStatus::UnavailableDisabled);
        engine::LogCapture log;
        b.app->FinishFixes();
        // Ten frames, so that a retry would have time to show up as a second log line or a pending
        // fix.
        b.Step(10);
        EXPECT_EQ(log.count(engine::LogLevel::Error, "Could not resolve all cloud dependencies: UnavailableDisabled"),
                  1);
        EXPECT_TRUE(b.config->fetchExpirations.empty());
        EXPECT_TRUE(b.app->pendingFixes.empty()) << "nothing retries";
        // "error" and not "default", because no fetch was ever made.
        EXPECT_EQ(b.Ask(), "error");
    }
}

// The real desktop kit against a server on the loopback address, and the music
// helper asking through the connection content/ makes.
TEST(CloudServicesHelper, TheMusicGetsTheServersTrackAndTheDefaultWhenTheServerFails) {
    struct Case {
        const char* name;
        int status;  // 0: no server at all
        const char* answer;
    };
    const Case cases[] = {
        {"corona_vn served", 200, "corona_vn"}, {"not found", 404, "default"}, {"server down", 0, "default"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::LoopbackServer server;
        // The body names corona_vn even with status 404, so in that case only the status can lead
        // to the default.
        server.http.Get("/config.json", [&](const httplib::Request&, httplib::Response& res) {
            res.status = c.status;
            res.set_content(R"({"background_music":"corona_vn"})", "application/json");
        });
        ASSERT_TRUE(server.Start());
        const std::string url = server.url("/config.json");
        // Stopped after the url was taken: the address is well formed, but nothing listens there
        // any more.
        if (c.status == 0) server.Stop();

        testing_support::EngineInTempFolder env;
        engine::Log::SetEchoToStderr(false);
        // Results from the HTTP threads come back through this queue, which is emptied as frames
        // are stepped.
        auto queue = engine::MainThreadQueue::Of(*env.eng);
        ServiceKits k;
        k.http = std::make_shared<engine::HttpClient>(queue);
        k.cloudApp = std::make_shared<platform::DesktopCloudApp>(queue, env.dir.path());
        k.remoteConfig = std::make_shared<platform::DesktopRemoteConfig>(
            *k.http, platform::DesktopCloudOptions{env.dir.path(), url, ""});
        ScopedServiceKits kits(k);
        // Joins the music helper's question to the cloud helper. Without it remoteConfig would go
        // on answering "error", as in the music tests.
        content::ConnectLayers();
        auto* cloud = CloudServicesHelper::Instance();
        auto* music = QuelloraAudioHelper::Instance();
        EXPECT_EQ(music->remoteConfig("background_music"), "error") << "asked before the fetch";
        // The flag is set after a failed fetch too, so all three cases get past this wait.
        ASSERT_TRUE(testing_support::PumpUntil(*env.eng, [&] { return cloud->cloudInitialized.load(); }));
        music->PlayBackgroundMusic(true);
        EXPECT_EQ(music->songname, c.answer);
        // k is declared before kits and destroyed after it; dropping its reference here keeps k
        // from holding the HTTP client alive past kits.
        k.http.reset();
    }
}
