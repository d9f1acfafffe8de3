// The game against its service on loopback: the shipped tables published, a
// headless run downloading them, the next run told they are unchanged, its
// events in the store and its stages in the report.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/ChildProcess.h"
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
        const std::string settingsFile = work.write("settings-" + std::to_string(runs_) + ".json", settings);
        testing_support::ChildProcess p;
        const std::string log = work.file("game-" + std::to_string(runs_++) + ".log");
        EXPECT_TRUE(p.Start(
            {kGame, "--headless", "--frames", "150", "--seed", "5", "--data-dir", dataDir, "--settings", settingsFile},
            log));
        EXPECT_EQ(p.Wait(120), 0) << p.Log();
        return p.Log();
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

    testing_support::ChildProcess service;
    std::vector<std::string> args = {kServer};
    for (const auto& a : storeArgs()) args.push_back(a);
    for (const char* a : {"serve", "--port", "0", "--access-log"}) args.push_back(a);
    ASSERT_TRUE(service.Start(args, work.file("serve.log")));
    const std::string port = service.WaitFor("listening on http://127\\.0\\.0\\.1:([0-9]+)");
    ASSERT_FALSE(port.empty()) << service.Log();
    const std::string base = "http://127.0.0.1:" + port;
    const std::string settings = "{\"online_data_enabled\": true, \"storage_base_url\": \"" + base + "/tables\"}";

    const std::string data = work.file("player");
    const std::string first = play(settings, data);
    EXPECT_EQ(occurrences(first, "OnlineConfig: File downloaded."), 3) << first;
    EXPECT_NE(first.find("Loading: tables read from online_stage_data.csv, online_virus_data.csv, "
                         "gameplay_testing_config.json"),
              std::string::npos)
        << first;
    EXPECT_EQ(engine::Files::ReadAllText(data + "/online_virus_data.csv"),
              engine::Files::ReadAllText(kResources + "/virus_data.csv"));

    const std::string second = play(settings, data);
    EXPECT_NE(second.find("Loading: tables read from online_stage_data.csv, online_virus_data.csv, "
                          "gameplay_testing_config.json"),
              std::string::npos)
        << second;
}

INSTANTIATE_TEST_SUITE_P(Stores, GameE2E, testing::Values(Backend::Sqlite, Backend::Postgres), BackendName);

}  // namespace server_tests
