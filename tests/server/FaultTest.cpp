// The service killed twice while 200 clients post their events, each client
// sending again what got no answer: every event is stored exactly once.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <thread>

#include "common/ChildProcess.h"
#include "common/TempFolder.h"
#include "server/Database.h"
#include "server/Events.h"
#include "tests/server/StoreFixture.h"

namespace server_tests {

using namespace quellora_server;

// Runs the service binary as a child process on each store backend and kills it while client
// threads post. Each client builds a batch once and repeats the same body until a 200 arrives, so
// a batch whose answer was lost comes back with the same event ids. The main thread times the
// kills by the shared count of answered batches, restarts the service on the same port, joins the
// clients and only then counts the rows in the store.
class ServiceFaults : public StoreTest {};

TEST_P(ServiceFaults, KilledAndRestartedTwiceUnder200ClientsStoresEveryEventOnce) {
    constexpr int kClients = 200, kEvents = 500, kBatch = 50;
    // 200 * 500 / 50 gives 2000 batches, so integer division puts the kills at 666 and 1333
    // answers.
    constexpr int kBatches = kClients * kEvents / kBatch;
    testing_support::TempFolder logs;
    const std::string binary = std::string(QUELLORA_BINARY_DIR) + "/quellora-server";
    int port = 0;
    int starts = 0;
    // The first start passes port 0 and reads the chosen port from the log; later starts pass that
    // number, so the clients find the restarted service at the same address.
    auto start = [&](testing_support::ChildProcess& p) {
        const std::string log = logs.file("serve-" + std::to_string(starts++) + ".log");
        std::vector<std::string> args = {binary};
        for (const auto& a : storeArgs()) args.push_back(a);
        for (const auto& a : {"serve", "--port"}) args.push_back(a);
        args.push_back(std::to_string(port));
        ASSERT_TRUE(p.Start(args, log));
        const std::string seen = p.WaitFor("listening on http://127\\.0\\.0\\.1:([0-9]+)");
        ASSERT_FALSE(seen.empty()) << p.Log();
        port = std::stoi(seen);
    };
    auto server = std::make_unique<testing_support::ChildProcess>();
    start(*server);
    // A failed assertion in the lambda leaves only the lambda. Port 0 here means no address was
    // read, and the test must end before any thread exists.
    ASSERT_GT(port, 0);

    std::atomic<int> answered{0}, retries{0};
    std::atomic<bool> gaveUp{false};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&, c] {
            for (int b = 0; b < kEvents / kBatch; ++b) {
                std::vector<Event> events;
                for (int i = 0; i < kBatch; ++i) {
                    // For b = 3 and i = 7 this is 157. The client number in the id keeps ids apart
                    // between clients.
                    const int n = b * kBatch + i;
                    events.push_back({"c" + std::to_string(c) + "-e" + std::to_string(n), "device-" + std::to_string(c),
                                      "s", "level_up", 1000 + n, "v", "", "{}"});
                }
                const std::string body = BatchJson(events);
                // The limit is per batch and is looked at only after a failed try.
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(240);
                for (;;) {
                    httplib::Client client("127.0.0.1", port);
                    client.set_connection_timeout(2);
                    client.set_read_timeout(20);
                    const auto r = client.Post("/events", body, "application/json");
                    if (r && r->status == 200) break;
                    ++retries;
                    if (std::chrono::steady_clock::now() > until) {
                        gaveUp = true;
                        return;
                    }
                    // Waits of 20 to 49 ms, depending on the client, keep the retries from coming
                    // in step.
                    std::this_thread::sleep_for(std::chrono::milliseconds(20 + c % 30));
                }
                ++answered;
            }
        });

    // Killed without warning at a third and at two thirds of the batches, then started again.
    for (int third = 1; third <= 2; ++third) {
        while (answered < kBatches * third / 3 && !gaveUp) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        server->Kill();
        server = std::make_unique<testing_support::ChildProcess>();
        start(*server);
    }
    // The clients need a running service for their last batches, so they are joined before it is
    // told to stop.
    for (auto& t : clients) t.join();
    server->Terminate();
    EXPECT_EQ(server->Wait(30), 0) << server->Log();
    ASSERT_FALSE(gaveUp) << "a client could not get its batch stored";
    EXPECT_EQ(answered, kBatches);
    EXPECT_GT(retries, 0) << "the kills fell between requests; nothing was tested";

    const auto rows = db->With([](Connection& c) {
        return c.Query("SELECT COUNT(*), COUNT(DISTINCT event_id), COUNT(DISTINCT device_id) FROM events");
    });
    // The total alone could hide one event lost and another doubled; with the distinct count also
    // at 100000, neither happened.
    EXPECT_EQ(rows[0][0], std::to_string(kClients * kEvents));
    EXPECT_EQ(rows[0][1], std::to_string(kClients * kEvents));
    EXPECT_EQ(rows[0][2], std::to_string(kClients));
}

INSTANTIATE_TEST_SUITE_P(Stores, ServiceFaults, testing::Values(Backend::Sqlite, Backend::Postgres), BackendName);

}  // namespace server_tests
