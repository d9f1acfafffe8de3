/*
 * Exercises the desktop remote config, cloud storage, app dependency, push messaging and crash
 * reporting classes against loopback HTTP servers and temporary folders. HTTP answers come back
 * through the engine's main thread queue, so a test that starts a request has to pump the engine
 * before it looks at the result. A later run of the program is played by building a second object
 * on the same data folder, which makes what is on disk the state the two share. Push messaging is
 * tried both on its own thread and through the queue, and the crash tests depend on whether the
 * earlier object has ended yet.
 */
#include "platform/DesktopCloudKit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <thread>

#include "common/LoopbackServer.h"
#include "common/PumpUntil.h"
#include "common/TempFolder.h"
#include "engine/core/Engine.h"
#include "engine/io/LogCapture.h"

using namespace platform;
using testing_support::LoopbackServer;
using testing_support::PumpUntil;
using testing_support::TempFolder;

namespace {

// Fetches and waits (boundedly) for the answer.
std::optional<bool> Fetch(engine::Engine& eng, RemoteConfig& config, double expiration = 0) {
    // Empty means that no callback came before the pump gave up, while false is a callback that
    // reported failure. Callers compare with optional<bool>(false), so a fetch that never answers
    // cannot pass for a refused one.
    std::optional<bool> result;
    config.FetchAsync(expiration, [&](bool ok) { result = ok; });
    PumpUntil(eng, [&] { return result.has_value(); });
    return result;
}

}  // namespace

TEST(DesktopRemoteConfig, FetchesActivatesAndKeepsValuesForTheNextRun) {
    LoopbackServer server;
    // The handler runs on a server thread while the test reads the count on its own, hence the
    // atomic.
    std::atomic<int> requests{0};
    std::string document = R"({"background_music": "corona_vn", "volume": 3})";
    server.http.Get("/config.json", [&](const httplib::Request&, httplib::Response& res) {
        ++requests;
        res.set_content(document, "application/json");
    });
    server.http.Get("/garbage",
                    [](const httplib::Request&, httplib::Response& res) { res.set_content("<html>", "text/html"); });
    // Well-formed, but past the 64 KB an answer may take.
    server.http.Get("/large", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"background_music": ")" + std::string(70 * 1024, 'x') + "\"}", "application/json");
    });
    ASSERT_TRUE(server.Start());
    TempFolder data;
    engine::Engine eng;
    engine::HttpClient http(engine::MainThreadQueue::Of(eng));
    const std::map<std::string, std::string> defaults{{"background_music", "default"}};

    {
        // The inner scope ends this object before the loop below opens the same folder, so the
        // values found there can only have come from disk.
        DesktopRemoteConfig config(http, {data.path(), server.url("/config.json"), ""});
        config.SetDefaults(defaults);
        EXPECT_EQ(config.GetString("background_music"), "default");
        EXPECT_EQ(config.GetString("unknown"), "");
        EXPECT_EQ(Fetch(eng, config), std::optional<bool>(true));
        EXPECT_EQ(config.GetString("background_music"), "default") << "fetched values wait for Activate";
        EXPECT_TRUE(config.Activate());
        EXPECT_EQ(config.GetString("background_music"), "corona_vn");
        // The document holds the number 3, not a string; GetString hands it back as text.
        EXPECT_EQ(config.GetString("volume"), "3");
        EXPECT_FALSE(config.Activate()) << "nothing new";

        // A cache expiration of 0 always asks; a long one is answered from what is kept.
        EXPECT_EQ(Fetch(eng, config), std::optional<bool>(true));
        // The first fetch made one request and this one, with expiration 0, the second. The fetch
        // with 3600 below still reports true but leaves the count at 2.
        EXPECT_EQ(requests, 2);
        EXPECT_EQ(Fetch(eng, config, 3600), std::optional<bool>(true));
        EXPECT_EQ(requests, 2);
    }

    // The next run, the server gone or answering nonsense: last run's values are still there to activate.
    for (const std::string& url :
         {server.url("/garbage"), server.url("/large"), server.url("/missing"), std::string()}) {
        // No handler is registered for /missing, so that pass gets a 404.
        SCOPED_TRACE(url);
        DesktopRemoteConfig config(http, {data.path(), url, ""});
        config.SetDefaults(defaults);
        EXPECT_EQ(Fetch(eng, config), std::optional<bool>(false));
        // Being active does not carry over to a new object: the kept copy is pending again in each
        // pass, so Activate returns true every time. That also shows that the failed fetch just
        // before did not overwrite or remove the copy.
        EXPECT_TRUE(config.Activate());
        EXPECT_EQ(config.GetString("background_music"), "corona_vn");
    }

    // A first run that never reaches the server keeps to the defaults and writes nothing.
    TempFolder fresh;
    DesktopRemoteConfig offline(http, {fresh.path(), "", ""});
    offline.SetDefaults(defaults);
    EXPECT_EQ(Fetch(eng, offline), std::optional<bool>(false));
    EXPECT_FALSE(offline.Activate());
    EXPECT_EQ(offline.GetString("background_music"), "default");
    EXPECT_FALSE(std::filesystem::exists(fresh.file(DesktopRemoteConfig::kFileName)));
}

TEST(DesktopRemoteConfig, AnAnswerOrLocalCopyNestedTooDeepIsRefusedNotCrashedOn) {
    engine::Log::SetEchoToStderr(false);
    // Copied or dumped by recursion, brackets this deep overflow the main thread's stack.
    auto nested = [](size_t depth) {
        // For example, nested(2) gives {"background_music": [[]]}, which is valid JSON at any
        // depth, so a refusal is about depth and not syntax.
        return R"({"background_music": )" + std::string(depth, '[') + std::string(depth, ']') + "}";
    };
    // Within the answer's 64 KB.
    const std::string answer = nested(32000);
    LoopbackServer server;
    server.http.Get("/config.json", [&](const httplib::Request&, httplib::Response& res) {
        // The answer is 64,000 brackets and 22 other characters, 64,022 bytes in all. That is
        // below 65,536, so the size limit cannot be what refuses it.
        res.set_content(answer, "application/json");
    });
    ASSERT_TRUE(server.Start());
    TempFolder data;
    engine::Engine eng;
    engine::HttpClient http(engine::MainThreadQueue::Of(eng));
    engine::LogCapture log;
    {
        DesktopRemoteConfig config(http, {data.path(), server.url("/config.json"), ""});
        config.SetDefaults({{"background_music", "default"}});
        EXPECT_EQ(Fetch(eng, config), std::optional<bool>(false));
        // The return value is left open; what matters is that the refused document never replaces
        // the default.
        config.Activate();
        EXPECT_EQ(config.GetString("background_music"), "default");
    }
    EXPECT_EQ(log.countContaining("nests deeper than 512 levels"), 1);

    // Such a copy kept from an earlier run is read at every start, with no address set.
    const std::string kept = R"({"values": )" + nested(100000) + R"(, "fetched_at": 1})";
    TempFolder old;
    // The file must be in place before the config object is built, because the kept copy is read
    // at start. At over 200,000 bytes it is larger than any answer may be, so the depth check has
    // to cover the file as well as the network.
    old.write(DesktopRemoteConfig::kFileName, kept);
    DesktopRemoteConfig config(http, {old.path(), "", ""});
    config.SetDefaults({{"background_music", "default"}});
    config.Activate();
    EXPECT_EQ(config.GetString("background_music"), "default");
    // The same capture spans both halves, so the count is cumulative: one line for the answer, one
    // for the kept copy.
    EXPECT_EQ(log.countContaining("nests deeper than 512 levels"), 2);
}

TEST(DesktopCloudStorage, DownloadsAnObjectFromTheBaseAddressToAFileAddress) {
    LoopbackServer server;
    server.http.Get("/bucket/stage_data.csv",
                    [](const httplib::Request&, httplib::Response& res) { res.set_content("stage,1\n", "text/csv"); });
    ASSERT_TRUE(server.Start());
    TempFolder data;
    engine::Engine eng;
    engine::HttpClient http(engine::MainThreadQueue::Of(eng));

    DesktopCloudStorage storage(http, server.url("/bucket"));
    std::optional<StorageResult> got;
    storage.DownloadToFile("stage_data.csv", "file://" + data.file("online_stage_data.csv"),
                           [&](const StorageResult& r) { got = r; });
    // An assertion that stops the test, since the lines after it dereference got.
    ASSERT_TRUE(PumpUntil(eng, [&] { return got.has_value(); }));
    EXPECT_TRUE(got->success) << got->error;
    EXPECT_EQ(TempFolder::read(data.file("online_stage_data.csv")), "stage,1\n");

    // No base address: offline, and the old copy stays.
    DesktopCloudStorage offline(http, "");
    // Without the reset the next pump would return at once, and the checks would read the first
    // download's success.
    got.reset();
    offline.DownloadToFile("stage_data.csv", data.file("online_stage_data.csv"),
                           [&](const StorageResult& r) { got = r; });
    ASSERT_TRUE(PumpUntil(eng, [&] { return got.has_value(); }));
    EXPECT_FALSE(got->success);
    EXPECT_EQ(TempFolder::read(data.file("online_stage_data.csv")), "stage,1\n");
}

TEST(DesktopCloudStorage, ObjectPathsStayInsideTheStorage) {
    struct Case {
        std::string path, url;
    };
    const Case cases[] = {
        {"stage_data.csv", "http://h/b/stage_data.csv"},
        {"tables/virus data.csv", "http://h/b/tables/virus%20data.csv"},
        {"a?b#c", "http://h/b/a%3Fb%23c"},
        {"../secret", ""},
        {"/etc/passwd", ""},
        {"a//b", ""},
        {"", ""},
    };
    // In "a?b#c" the ? becomes %3F and the # becomes %23, as they would otherwise start a query or
    // a fragment. A slash between names stays a separator. Parent steps, a leading slash, an empty
    // segment and an empty path get no URL at all.
    for (const Case& c : cases) EXPECT_EQ(DesktopCloudStorage::ObjectUrl("http://h/b", c.path), c.url) << c.path;
    // A base that already ends in a slash must not produce a double one.
    EXPECT_EQ(DesktopCloudStorage::ObjectUrl("http://h/b/", "x"), "http://h/b/x");
    EXPECT_EQ(DesktopCloudStorage::ObjectUrl("", "x"), "");
}

TEST(DesktopCloudApp, ADataFolderIsTheDependencyAndTheFixMakesIt) {
    TempFolder root;
    engine::Engine eng;
    // root.file("data") only names a path inside the temporary folder; nothing has created it yet,
    // which is why the first check reports it missing.
    DesktopCloudApp app(engine::MainThreadQueue::Of(eng), root.file("data"));
    EXPECT_EQ(app.CheckDependencies(), DependencyStatus::UnavailableMissing);
    bool fixed = false;
    app.FixDependenciesAsync([&] { fixed = true; });
    // The callback is queued rather than run inside FixDependenciesAsync, so it is seen only after
    // one engine step.
    EXPECT_FALSE(fixed);
    eng.Step(testing_support::kFrame);
    EXPECT_TRUE(fixed);
    EXPECT_EQ(app.CheckDependencies(), DependencyStatus::Available);
}

TEST(DesktopPushMessaging, RaisesTokenAndMessagesFromItsOwnThread) {
    TempFolder data;
    std::atomic<int> tokens{0}, messages{0};
    std::atomic<bool> offMain{true};
    // A plain string will do: it is written on the messaging thread and read only after the
    // block's end has joined that thread.
    std::string from;
    const auto mainThread = std::this_thread::get_id();
    {
        DesktopPushMessaging push(data.path());
        push.TokenReceived.Subscribe([&](const std::string& token) {
            // The flag can only go from true to false, so one callback on the main thread is
            // enough to fail the test. It would also stay true if nothing were raised, which the
            // two counts rule out.
            offMain = offMain && std::this_thread::get_id() != mainThread;
            if (token.size() == 64) ++tokens;
        });
        push.MessageReceived.Subscribe([&](const PushMessage& m) {
            offMain = offMain && std::this_thread::get_id() != mainThread;
            from = m.from;
            ++messages;
        });
        // Both handlers are subscribed first, because the token may be raised from the other
        // thread as soon as Start is called.
        push.Start();
        // Nothing waits for the message here. The counts after the block hold only if the
        // destructor lets queued events be raised before it joins.
        push.Deliver({"operator", "1", {}});
    }  // joins its threads
    EXPECT_EQ(tokens, 1);
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(from, "operator");
    EXPECT_TRUE(offMain);
}

TEST(DesktopPushMessaging, WithoutThreadsRaisesThroughTheMainThreadQueueAtTheNextFrame) {
    TempFolder data;
    engine::Engine eng;
    int tokens = 0, messages = 0;
    const auto mainThread = std::this_thread::get_id();
    bool onMain = true;
    // Passing the queue selects delivery on the main thread, so plain ints are enough for the
    // counters.
    DesktopPushMessaging push(data.path(), engine::MainThreadQueue::Of(eng));
    push.TokenReceived.Subscribe([&](const std::string&) {
        onMain = onMain && std::this_thread::get_id() == mainThread;
        ++tokens;
    });
    push.MessageReceived.Subscribe([&](const PushMessage&) {
        onMain = onMain && std::this_thread::get_id() == mainThread;
        ++messages;
    });
    push.Start();
    push.Deliver({"operator", "1", {}});
    EXPECT_EQ(tokens + messages, 0) << "not inside the calls";
    // A single step has to raise both the token and the message.
    eng.Step(testing_support::kFrame);
    EXPECT_EQ(tokens, 1);
    EXPECT_EQ(messages, 1);
    EXPECT_TRUE(onMain);
}

TEST(DesktopCrashReporting, ARunThatDidNotEndCleanlyIsReportedAtTheNextStart) {
    TempFolder data;
    {
        DesktopCrashReporting clean(data.path());
        clean.Start();
        EXPECT_TRUE(clean.started());
        EXPECT_FALSE(clean.previousRunCrashed());
    }
    // Ending the object counts as a clean exit, and a clean run leaves no report file behind.
    EXPECT_FALSE(std::filesystem::exists(data.file(DesktopCrashReporting::kFileName)));

    // Held until the end of the test on purpose: destroying it before the next object starts would
    // be a clean end and leave no marker to find.
    auto crashed = std::make_unique<DesktopCrashReporting>(data.path());
    crashed->Start();
    // The next run starts while the marker of the last one is still there, as after a crash.
    DesktopCrashReporting next(data.path());
    next.Start();
    EXPECT_TRUE(next.previousRunCrashed());
    EXPECT_NE(TempFolder::read(data.file(DesktopCrashReporting::kFileName)).find("\"unclean_exit\""),
              std::string::npos);
}

// A page keeps its mark where a closing page can clear it at once: the kit uses the place given
// and writes no mark file.
TEST(DesktopCrashReporting, KeepsItsMarkWhereItIsTold) {
    TempFolder data;
    std::optional<std::string> mark;
    // The three functions read, write and clear the mark, in that order. They refer to the local
    // above, which therefore has to outlive each object given this place.
    const RunMarker place{[&] { return mark; }, [&](const std::string& text) { mark = text; }, [&] { mark.reset(); }};
    {
        DesktopCrashReporting run(data.path(), place);
        run.Start();
        EXPECT_TRUE(mark.has_value());
        run.Stop();
        EXPECT_FALSE(mark.has_value());
        run.Start();  // shown again: marked again, and no crash for it
        EXPECT_FALSE(run.previousRunCrashed());
        EXPECT_TRUE(mark.has_value());
    }
    EXPECT_FALSE(mark.has_value()) << "a clean end";
    // The text found in the mark is copied into the report as run_started, as the check below
    // shows.
    mark = "1700000000";  // a run that never said goodbye
    DesktopCrashReporting next(data.path(), place);
    next.Start();
    EXPECT_TRUE(next.previousRunCrashed());
    EXPECT_NE(TempFolder::read(data.file(DesktopCrashReporting::kFileName)).find("\"run_started\":\"1700000000\""),
              std::string::npos);
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(data.path()))
        files.push_back(e.path().filename().string());
    // Comparing the whole listing, not just looking for the report, makes a stray marker file fail
    // the test.
    EXPECT_EQ(files, std::vector<std::string>{DesktopCrashReporting::kFileName});
}
