#include "platform/EventOutbox.h"
#include "platform/ServiceAnalytics.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "common/ChildProcess.h"
#include "common/LoopbackServer.h"
#include "common/TempFolder.h"
#include "engine/io/LogCapture.h"

using namespace platform;
using nlohmann::json;
using testing_support::TempFolder;

namespace {

std::string event(int id) { return json{{"id", "e" + std::to_string(id)}, {"name", "level_up"}}.dump(); }

// A stand-in for the service: answers each batch with the next scripted status
// (then 200), and keeps the ids of the batches it took.
struct FakeService {
    std::mutex mutex;
    std::vector<int> script;
    std::vector<std::string> taken;
    std::map<std::string, int> deliveries;
    std::function<int(const json&)> judge;  // overrides the script when set
    int calls = 0;

    EventOutbox::Send sender() {
        return [this](const std::string& body, std::function<void(int)> done) {
            int status = 200;
            {
                std::lock_guard lock(mutex);
                const json batch = json::parse(body);
                status = judge ? judge(batch) : (calls < static_cast<int>(script.size()) ? script[calls] : 200);
                ++calls;
                if (status == 200)
                    for (const auto& e : batch["events"]) {
                        taken.push_back(e["id"]);
                        ++deliveries[e["id"]];
                    }
            }
            done(status);
        };
    }
};

EventOutboxOptions fast(const std::string& folder) {
    EventOutboxOptions o;
    o.folder = folder;
    o.batchEvents = 4;
    o.segmentEvents = 3;
    o.firstRetrySeconds = 0.01;
    o.maxRetrySeconds = 0.05;
    return o;
}

// For the kill test: none dropped, batches that span segments' edges now and then.
EventOutboxOptions killable(const std::string& folder) {
    EventOutboxOptions o = fast(folder);
    o.maxEvents = 1000000;
    o.batchEvents = 25;
    o.segmentEvents = 40;
    return o;
}

}  // namespace

TEST(EventOutbox, SendsInOrderInBatchesAndRetriesUntilA2xx) {
    TempFolder folder;
    FakeService service;
    service.script = {500, 0, 503};  // three failures before the first batch is taken
    {
        EventOutbox outbox(fast(folder.path()), service.sender());
        for (int i = 0; i < 10; ++i) outbox.Append(event(i));
        ASSERT_TRUE(outbox.WaitUntilSent(10));
    }
    std::vector<std::string> expected;
    for (int i = 0; i < 10; ++i) expected.push_back("e" + std::to_string(i));
    EXPECT_EQ(service.taken, expected);
    EXPECT_GT(service.calls, 3);
    // Marked sent: the next run has nothing to send, and the sent segments are gone.
    FakeService again;
    EventOutbox next(fast(folder.path()), again.sender());
    EXPECT_EQ(next.Unsent(), 0u);
    EXPECT_LE(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 3);
}

TEST(EventOutbox, AFlushSendsAtOnceAndGivesUpAtTheFirstFailure) {
    TempFolder folder;
    FakeService service;
    service.script = {503, 503};
    EventOutboxOptions o = fast(folder.path());
    // A back-off far longer than the test: only a flush sends before it is over.
    o.firstRetrySeconds = o.maxRetrySeconds = 600;
    EventOutbox outbox(o, service.sender());
    outbox.Append(event(1));
    for (int i = 0; i < 500 && service.calls < 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(service.calls, 1);
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(outbox.Flush(30)) << "the second try fails too";
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10)) << "not the whole wait";
    EXPECT_EQ(service.calls, 2);
    EXPECT_TRUE(outbox.Flush(30)) << "the third is taken";
    EXPECT_EQ(service.taken, std::vector<std::string>{"e1"});
}

TEST(EventOutbox, WhatWasNotAnsweredIsSentByTheNextRunOnce) {
    TempFolder folder;
    {
        FakeService offline;
        offline.judge = [](const json&) { return 0; };
        EventOutbox outbox(fast(folder.path()), offline.sender());
        for (int i = 0; i < 7; ++i) outbox.Append(event(i));
        EXPECT_FALSE(outbox.WaitUntilSent(0.1));
        EXPECT_EQ(outbox.Unsent(), 7u);
    }
    {
        // The first batch (the first segment's three) is taken, then the run ends while sending.
        FakeService partly;
        partly.judge = [&](const json& b) { return b["events"][0]["id"] == "e0" ? 200 : 0; };
        EventOutbox outbox(fast(folder.path()), partly.sender());
        outbox.Append(event(7));
        for (int i = 0; i < 100 && outbox.Unsent() > 5; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(outbox.Unsent(), 5u);
        EXPECT_EQ(partly.taken, (std::vector<std::string>{"e0", "e1", "e2"}));
    }
    FakeService online;
    EventOutbox outbox(fast(folder.path()), online.sender());
    ASSERT_TRUE(outbox.WaitUntilSent(10));
    EXPECT_EQ(online.taken, (std::vector<std::string>{"e3", "e4", "e5", "e6", "e7"}));
}

TEST(EventOutbox, BoundedTheOldestGoWithALogLineAndARefusedEventDoesNotBlockTheRest) {
    TempFolder folder;
    engine::LogCapture log;
    {
        FakeService offline;
        offline.judge = [](const json&) { return 0; };
        auto options = fast(folder.path());
        options.maxEvents = 5;
        EventOutbox outbox(options, offline.sender());
        for (int i = 0; i < 8; ++i) outbox.Append(event(i));
        EXPECT_EQ(outbox.Unsent(), 5u);
    }
    EXPECT_TRUE(log.contains("the outbox is full"));

    FakeService picky;
    // The service refuses any batch holding e5 (a malformed event, say).
    picky.judge = [](const json& b) {
        for (const auto& e : b["events"])
            if (e["id"] == "e5") return 400;
        return 200;
    };
    auto options = fast(folder.path());
    options.maxEvents = 5;
    EventOutbox outbox(options, picky.sender());
    ASSERT_TRUE(outbox.WaitUntilSent(10));
    std::set<std::string> taken(picky.taken.begin(), picky.taken.end());
    EXPECT_EQ(taken, (std::set<std::string>{"e3", "e4", "e6", "e7"}));
    EXPECT_TRUE(log.contains("refused an event"));
}

// Run by the next test in a process of its own: appends events for ever, sending them to
// the port in QUELLORA_OUTBOX_CHILD, and prints each id once Append has returned.
TEST(EventOutboxChild, DISABLED_AppendsUntilKilled) {
    const char* setup = std::getenv("QUELLORA_OUTBOX_CHILD");
    if (!setup) GTEST_SKIP() << "only run by EventOutbox.AKillAtAnyMomentLosesNothing";
    const std::string text = setup;
    const std::string folder = text.substr(0, text.find(',')), first = text.substr(text.find(',') + 1);
    const int port = std::stoi(first.substr(0, first.find(',')));
    const int from = std::stoi(first.substr(first.find(',') + 1));
    EventOutbox outbox(killable(folder), [port](const std::string& body, std::function<void(int)> done) {
        httplib::Client client("127.0.0.1", port);
        const auto r = client.Post("/events", body, "application/json");
        done(r ? r->status : 0);
    });
    for (int i = from;; ++i) {
        outbox.Append(event(i));
        std::printf("%d\n", i);
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

TEST(EventOutbox, AKillAtAnyMomentLosesNothingAndResendsOnlyTheBatchInFlight) {
    TempFolder folder;
    testing_support::LoopbackServer server;
    std::mutex mutex;
    std::map<std::string, int> deliveries;
    std::atomic<int> batches{0};
    server.http.Post("/events", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        const json batch = json::parse(req.body);
        for (const auto& e : batch["events"]) ++deliveries[e["id"]];
        ++batches;
        res.set_content("{}", "application/json");
    });
    ASSERT_TRUE(server.Start());
    std::set<std::string> appended;
    // A kill may fall after an Append and before its id was printed: that id is not used again.
    std::set<std::string> unconfirmed;
    int next = 0;
    const int kills = 4;
    for (int k = 0; k < kills; ++k) {
        testing_support::ChildProcess child;
        const std::string log = folder.file("child-" + std::to_string(k) + ".log");
        ASSERT_TRUE(
            child.Start({"/proc/self/exe", "--gtest_also_run_disabled_tests", "--gtest_filter=EventOutboxChild.*"}, log,
                        {"QUELLORA_OUTBOX_CHILD=" + folder.file("outbox") + "," + std::to_string(server.port()) + "," +
                         std::to_string(next)}));
        // Killed at some moment once it is sending, a little later each time.
        const int before = batches;
        for (int i = 0; i < 2000 && batches == before; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::this_thread::sleep_for(std::chrono::milliseconds(60 + 37 * k));
        child.Kill();
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])) &&
                line.find_first_not_of("0123456789") == std::string::npos) {
                appended.insert("e" + line);
                next = std::max(next, std::stoi(line) + 1);
            }
        unconfirmed.insert("e" + std::to_string(next));
        ++next;
    }
    ASSERT_GT(appended.size(), 100u);
    // What the runs left is sent by the next one.
    EventOutbox outbox(killable(folder.file("outbox")), [&](const std::string& body, std::function<void(int)> done) {
        httplib::Client client("127.0.0.1", server.port());
        const auto r = client.Post("/events", body, "application/json");
        done(r ? r->status : 0);
    });
    ASSERT_TRUE(outbox.WaitUntilSent(30));
    std::lock_guard lock(mutex);
    size_t resent = 0;
    for (const auto& id : appended) {
        EXPECT_GE(deliveries[id], 1) << id << " was lost";
        resent += deliveries[id] - 1;
    }
    // An event may go twice only when a kill fell between the service's answer and the
    // outbox noting it: at most one batch a kill.
    EXPECT_LE(resent, static_cast<size_t>(kills * 25));
    for (const auto& [id, n] : deliveries) EXPECT_TRUE(appended.count(id) || unconfirmed.count(id)) << id;
}

TEST(ServiceAnalytics, EachEventCarriesItsIdDeviceSessionTablesAndCohort) {
    TempFolder folder;
    std::vector<json> seen;
    std::string cohort;  // known only once the remote config has come
    {
        ServiceEventContext context{"device-1", "session-9", [] { return std::string("183107930c363858"); },
                                    [&] { return cohort; }, [] { return 1700000000123ll; }};
        ServiceAnalytics analytics(
            fast(folder.path()),
            [&](const std::string& body, std::function<void(int)> done) {
                const json batch = json::parse(body);
                for (const auto& e : batch["events"]) seen.push_back(e);
                done(200);
            },
            context);
        analytics.Log("funnel_stage_start", ParameterMap{{"stage", int64_t{3}}, {"mode", std::string("normal")}});
        cohort = "vn_music";
        analytics.Log("level_up", std::nullopt);
        ASSERT_TRUE(analytics.outbox().WaitUntilSent(10));
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0]["device_id"], "device-1");
    EXPECT_EQ(seen[0]["session_id"], "session-9");
    EXPECT_EQ(seen[0]["time"], 1700000000123ll);
    EXPECT_EQ(seen[0]["tables_version"], "183107930c363858");
    EXPECT_EQ(seen[0]["cohort"], "");
    EXPECT_EQ(seen[0]["params"], json({{"stage", 3}, {"mode", "normal"}}));
    EXPECT_EQ(seen[1]["cohort"], "vn_music");
    EXPECT_EQ(seen[1]["params"], json::object());
    EXPECT_EQ(seen[0]["id"].get<std::string>().size(), 32u);
    EXPECT_NE(seen[0]["id"], seen[1]["id"]);
}
