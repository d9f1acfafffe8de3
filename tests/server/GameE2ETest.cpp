// The game against its service on loopback: the shipped tables published, a
// headless run downloading them, the next run told they are unchanged, its
// events in the store and its stages in the report; a broken table on a plain web
// folder kept out; a game killed while it sends loses and doubles nothing.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "common/ChildProcess.h"
#include "common/LoopbackServer.h"
#include "common/TempFolder.h"
#include "engine/io/Files.h"
#include "tests/server/StoreFixture.h"

namespace server_tests {

namespace {

const std::string kServer = std::string(QUELLORA_BINARY_DIR) + "/quellora-server";
const std::string kGame = std::string(QUELLORA_BINARY_DIR) + "/quellora";
const std::string kResources = std::string(QUELLORA_SOURCE_DIR) + "/resources";

int occurrences(const std::string& text, const std::string& fragment) {
    int n = 0;
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
    return n;
}

// The events waiting in a data folder's outbox: id to session, from the whole lines of its segments
// past the cursor ("sent": the oldest segment kept and how many of its lines went).
std::map<std::string, std::string> OutboxEvents(const std::string& dataDir) {
    std::map<std::string, std::string> out;
    const std::string folder = dataDir + "/event_outbox";
    if (!std::filesystem::is_directory(folder)) return out;
    long long cursor = 0;
    size_t consumed = 0;
    std::ifstream(folder + "/sent") >> cursor >> consumed;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        if (e.path().extension() != ".jsonl") continue;
        const long long segment = std::stoll(e.path().stem().string());
        if (segment < cursor) continue;
        std::ifstream in(e.path());
        size_t index = 0;
        for (std::string line; std::getline(in, line); ++index) {
            if (segment == cursor && index < consumed) continue;
            const auto event = nlohmann::json::parse(line, nullptr, false);
            if (event.is_object()) out[event.value("id", "")] = event.value("session_id", "");
        }
    }
    return out;
}

std::string Settings(const std::string& base, bool tables) {
    std::string s = "{\"analytics_url\": \"" + base + "/events\", \"remote_config_url\": \"" + base + "/config\"";
    if (tables) s += ", \"online_data_enabled\": true, \"storage_base_url\": \"" + base + "/tables\"";
    return s + "}";
}

class GameE2E : public StoreTest {
protected:
    // Runs `quellora-server ARGS` on the test's store and returns its exit status and output.
    std::pair<int, std::string> server(std::vector<std::string> args) {
        std::vector<std::string> all = {kServer};
        for (const auto& a : storeArgs()) all.push_back(a);
        all.insert(all.end(), args.begin(), args.end());
        testing_support::ChildProcess p;
        const std::string log = work.file("server-" + std::to_string(runs_++) + ".log");
        if (!p.Start(all, log)) return {-1, ""};
        const int status = p.Wait(60);
        return {status, p.Log()};
    }

    // A headless game run with `settings`, keeping its data in `dataDir`; its log. At the
    // real frame rate for 2.5 s: the loading scene hands over after about 1.4 s, long after
    // loopback downloads are done, and reads what they brought.
    std::string play(const std::string& settings, const std::string& dataDir) {
        testing_support::ChildProcess p;
        EXPECT_TRUE(startGame(p, settings, dataDir, 150));
        EXPECT_EQ(p.Wait(120), 0) << p.Log();
        return p.Log();
    }
    bool startGame(testing_support::ChildProcess& p, const std::string& settings, const std::string& dataDir,
                   int frames) {
        const std::string settingsFile = work.write("settings-" + std::to_string(runs_) + ".json", settings);
        const std::string log = work.file("game-" + std::to_string(runs_++) + ".log");
        return p.Start({kGame, "--headless", "--frames", std::to_string(frames), "--seed", "5", "--data-dir", dataDir,
                        "--settings", settingsFile},
                       log);
    }
    // The service on the test's store, on a free port; its address.
    std::string serve(testing_support::ChildProcess& service) {
        std::vector<std::string> args = {kServer};
        for (const auto& a : storeArgs()) args.push_back(a);
        for (const char* a : {"serve", "--port", "0", "--access-log"}) args.push_back(a);
        if (!service.Start(args, work.file("serve-" + std::to_string(runs_++) + ".log"))) return "";
        const std::string port = service.WaitFor("listening on http://127\\.0\\.0\\.1:([0-9]+)");
        return port.empty() ? "" : "http://127.0.0.1:" + port;
    }
    std::set<std::string> storedIds(const std::string& where = "1=1") {
        std::set<std::string> ids;
        db->With([&](quellora_server::Connection& c) {
            for (const auto& row : c.Query("SELECT event_id FROM events WHERE " + where)) ids.insert(row[0]);
        });
        return ids;
    }

    testing_support::TempFolder work;

private:
    int runs_ = 0;
};

}  // namespace

TEST_P(GameE2E, PublishedTablesReachTheGameAndARefusedSetNever) {
    auto [status, out] = server({"publish", kResources});
    ASSERT_EQ(status, 0) << out;
    std::filesystem::create_directories(work.file("export"));
    std::filesystem::copy_file(
        std::string(QUELLORA_SOURCE_DIR) + "/tests/tools/fixtures/spreadsheet/viruses_semicolon.csv",
        work.file("export/virus_data.csv"));
    std::tie(status, out) = server({"publish", work.file("export")});
    EXPECT_EQ(status, 1) << out;

    // Every device in one cohort, so each funnel event must name it.
    std::tie(status, out) =
        server({"config", "set", work.write("config.json", R"({"cohorts": [{"name": "everyone", "percent": 100}],
                                       "values": {"background_music": {"everyone": "corona_vn"}}})")});
    ASSERT_EQ(status, 0) << out;
    testing_support::ChildProcess service;
    const std::string base = serve(service);
    ASSERT_FALSE(base.empty()) << service.Log();
    const std::string settings = Settings(base, true);

    const std::string data = work.file("player");
    const std::string first = play(settings, data);
    EXPECT_EQ(occurrences(first, "OnlineConfig: File downloaded."), 3) << first;
    EXPECT_NE(first.find("Loading: tables read from online_stage_data.csv, online_virus_data.csv, "
                         "gameplay_testing_config.json"),
              std::string::npos)
        << first;
    EXPECT_EQ(engine::Files::ReadAllText(data + "/online_virus_data.csv"),
              engine::Files::ReadAllText(kResources + "/virus_data.csv"));
    // Its last events (the quit) go as it ends: nothing is left waiting.
    EXPECT_TRUE(OutboxEvents(data).empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM events WHERE name = 'funnel_quit'"), 1);

    const std::string second = play(settings, data);
    EXPECT_EQ(occurrences(second, "OnlineConfig: File downloaded."), 0) << second;
    EXPECT_EQ(occurrences(second, "is unchanged; the local copy stays"), 3) << second;
    EXPECT_NE(second.find("Loading: tables read from online_stage_data.csv, online_virus_data.csv, "
                          "gameplay_testing_config.json"),
              std::string::npos)
        << second;

    // Each run's play is in the store, named with the live tables' version.
    const auto [pubStatus, pubOut] = server({"versions"});
    const std::string live = pubOut.substr(0, pubOut.find_first_of(" \n"));
    EXPECT_GE(count("SELECT COUNT(DISTINCT session_id) FROM events WHERE name = 'funnel_stage_start'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM events WHERE tables_version <> '" + live + "'"), 0) << pubOut;
    EXPECT_EQ(count("SELECT COUNT(*) FROM events WHERE name LIKE 'funnel%' AND cohort <> 'everyone'"), 0);

    std::tie(status, out) = server({"report", "--out", work.file("report"), "--no-plots"});
    ASSERT_EQ(status, 0) << out;
    const std::string figures = engine::Files::ReadAllText(work.file("report/figures.csv")).value_or("");
    EXPECT_NE(figures.find("\"all\",1,1,"), std::string::npos) << "one device reached stage 1: " << figures;

    // A plain web folder serving a broken table: the game stays on its checked copy.
    std::filesystem::create_directories(work.file("web"));
    std::filesystem::copy_file(kResources + "/stage_data.csv", work.file("web/stage_data.csv"));
    std::filesystem::copy_file(work.file("export/virus_data.csv"), work.file("web/virus_data.csv"));
    testing_support::LoopbackServer folder;
    folder.http.set_mount_point("/", work.file("web"));
    ASSERT_TRUE(folder.Start());
    const std::string third =
        play("{\"online_data_enabled\": true, \"storage_base_url\": \"" + folder.url("") + "\"}", data);
    EXPECT_EQ(occurrences(third, "OnlineConfig: virus_data.csv "), 1) << third;
    EXPECT_NE(third.find("; the earlier copy stays"), std::string::npos) << third;
    EXPECT_EQ(engine::Files::ReadAllText(data + "/online_virus_data.csv"),
              engine::Files::ReadAllText(kResources + "/virus_data.csv"));
    EXPECT_NE(third.find("Loading: tables read from online_stage_data.csv, online_virus_data.csv"), std::string::npos)
        << third;
}

// The game killed while its first batch waits for an answer; the next run sends it to the
// service: every event of the killed run is stored, once.
TEST_P(GameE2E, AGameKilledDuringASendLosesAndDoublesNothing) {
    testing_support::LoopbackServer stalling;
    std::atomic<bool> posted{false}, release{false};
    std::set<std::string> inFlight;
    std::mutex mutex;
    stalling.http.Post("/events", [&](const httplib::Request& req, httplib::Response& res) {
        const auto batch = nlohmann::json::parse(req.body, nullptr, false);
        {
            std::lock_guard lock(mutex);
            if (batch.is_object())
                for (const auto& e : batch["events"]) inFlight.insert(e.value("id", ""));
        }
        posted = true;
        for (int i = 0; i < 2000 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        res.status = 503;
    });
    ASSERT_TRUE(stalling.Start());
    const std::string data = work.file("player");
    {
        testing_support::ChildProcess game;
        ASSERT_TRUE(startGame(game, Settings(stalling.url(""), false), data, 100000));
        for (int i = 0; i < 1500 && !posted; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(posted) << game.Log();
        game.Kill();
    }
    release = true;
    const auto killed = OutboxEvents(data);
    ASSERT_FALSE(killed.empty());
    const std::string session = killed.begin()->second;
    ASSERT_FALSE(inFlight.empty());
    for (const auto& id : inFlight) EXPECT_EQ(killed.count(id), 1u) << "a batch without an answer stays: " << id;

    testing_support::ChildProcess service;
    const std::string base = serve(service);
    ASSERT_FALSE(base.empty()) << service.Log();
    play(Settings(base, false), data);
    std::set<std::string> expected;
    for (const auto& [id, s] : killed)
        if (s == session) expected.insert(id);
    EXPECT_EQ(storedIds("session_id = '" + session + "'"), expected);
}

INSTANTIATE_TEST_SUITE_P(Stores, GameE2E, testing::Values(Backend::Sqlite, Backend::Postgres), BackendName);

}  // namespace server_tests
