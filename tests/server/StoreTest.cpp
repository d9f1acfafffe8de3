// Table versions, events and the report's figures on both stores.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/FunnelEvents.h"
#include "engine/io/Files.h"
#include "server/Events.h"
#include "server/Report.h"
#include "server/Tables.h"
#include "tests/server/StoreFixture.h"

namespace server_tests {

using namespace quellora_server;
namespace fe = Quellora::FunnelEvents;

namespace {

// Ends in a slash because file names are appended to it directly.
const std::string kResources = std::string(QUELLORA_SOURCE_DIR) + "/resources/";
const std::string kSemicolonViruses =
    std::string(QUELLORA_SOURCE_DIR) + "/tests/tools/fixtures/spreadsheet/viruses_semicolon.csv";

// A file that can't be read comes back as an empty string, not as a failure, so a test that
// depends on a file's content has to check for it.
std::string read(const std::string& path) { return engine::Files::ReadAllText(path).value_or(""); }

std::map<std::string, std::string> shippedTables() {
    return {{"stage_data.csv", read(kResources + "stage_data.csv")},
            {"virus_data.csv", read(kResources + "virus_data.csv")},
            {"gameplay_testing_config.json", read(kResources + "gameplay_testing_config.json")}};
}

// Places the event one hour into the given day, in milliseconds: day 10 gives 10 * 86400000 +
// 3600000 = 867600000. The session is derived from the device, so all events of one device share
// one session. A bare {} for the parameters is a JSON null and is stored as the text null, not as
// an empty object.
Event event(const std::string& id, const std::string& device, const std::string& name, long long day,
            nlohmann::json params, const std::string& cohort = "a") {
    return {id, device, "s-" + device, name, day * 86400000 + 3600000, "v1", cohort, params.dump()};
}

}  // namespace

// Tries a refused set on an empty store first, then on one with a live version, as each leaves
// something else to check: no version and no stored file in the first case, an unchanged version
// in the second.
TEST_P(StoreTest, PublishRefusesWhatTheGameWouldChokeOnAndKeepsTheLiveVersion) {
    // A missing fixture would read as an empty string, and the refusal below would then say
    // nothing about semicolons.
    ASSERT_FALSE(read(kSemicolonViruses).empty());
    auto tables = shippedTables();
    tables["virus_data.csv"] = read(kSemicolonViruses);
    PublishResult r = PublishTables(*db, tables);
    EXPECT_FALSE(r.accepted);
    EXPECT_NE(r.findings.find("virus_data.csv:1: export: "), std::string::npos) << r.findings;
    EXPECT_FALSE(CurrentTables(*db).has_value());
    EXPECT_EQ(count("SELECT COUNT(*) FROM table_files"), 0);

    // Once something is live, a refused upload leaves it live.
    ASSERT_TRUE(PublishTables(*db, shippedTables()).accepted);
    const auto live = CurrentTables(*db);
    EXPECT_FALSE(PublishTables(*db, {{"virus_data.csv", read(kSemicolonViruses)}}).accepted);
    EXPECT_EQ(CurrentTables(*db)->version, live->version);
    EXPECT_FALSE(PublishTables(*db, {{"../secrets", "x"}}).accepted);
}

TEST_P(StoreTest, VersionsSwitchWholeAndRollBackInOrder) {
    const PublishResult first = PublishTables(*db, shippedTables());
    ASSERT_TRUE(first.accepted) << first.findings;
    EXPECT_FALSE(first.alreadyLive);
    EXPECT_TRUE(first.kept.empty());

    // Only the virus table handed in: the other two come along from the live version.
    std::string viruses = read(kResources + "virus_data.csv");
    // 15 is the length of the text searched for. If the shipped row changes, find gives npos and
    // replace throws std::out_of_range, so the test fails here instead of publishing an unaltered
    // table.
    viruses.replace(viruses.find("Sniffle,0.25,10"), 15, "Sniffle,0.25,11");
    const PublishResult second = PublishTables(*db, {{"virus_data.csv", viruses}});
    ASSERT_TRUE(second.accepted) << second.findings;
    EXPECT_NE(second.version, first.version);
    EXPECT_EQ(second.kept, (std::vector<std::string>{"gameplay_testing_config.json", "stage_data.csv"}));
    const auto live = CurrentTables(*db);
    ASSERT_TRUE(live);
    EXPECT_EQ(live->version, second.version);
    EXPECT_EQ(TableContent(*db, live->hashes.at("virus_data.csv")), viruses);
    EXPECT_EQ(TableContent(*db, live->hashes.at("stage_data.csv")), shippedTables()["stage_data.csv"]);

    // Handing in what is already live makes no new release, so the list stays at two.
    EXPECT_TRUE(PublishTables(*db, {{"virus_data.csv", viruses}}).alreadyLive);
    EXPECT_EQ(ListReleases(*db).size(), 2u);

    const RollbackResult back = RollbackTables(*db);
    EXPECT_TRUE(back.done);
    EXPECT_EQ(back.version, first.version);
    EXPECT_EQ(CurrentTables(*db)->version, first.version);
    // The first version has nothing before it, so a second rollback reports that it did nothing
    // and leaves that version live.
    EXPECT_FALSE(RollbackTables(*db).done);
    EXPECT_EQ(CurrentTables(*db)->version, first.version);
    const auto releases = ListReleases(*db);
    ASSERT_EQ(releases.size(), 2u);
    // Releases are listed newest first: entry 0 is the second publish, which the rollback marked,
    // and entry 1 the first.
    EXPECT_TRUE(releases[0].rolledBack);
    EXPECT_FALSE(releases[1].rolledBack);

    // Published again after a rollback, the newer set goes live once more.
    const PublishResult again = PublishTables(*db, {{"virus_data.csv", viruses}});
    EXPECT_FALSE(again.alreadyLive);
    // The version equals that of the second publish, so a set with the same content gets the same
    // version again.
    EXPECT_EQ(CurrentTables(*db)->version, second.version);
}

TEST_P(StoreTest, EventsAreStoredOnceByIdWhateverIsResent) {
    const std::vector<Event> batch = {event("e1", "d1", "level_up", 1, {{"value", 1}}),
                                      event("e2", "d1", "Time_Play", 1, {{"session_lenght", "12"}}),
                                      event("e2", "d1", "Time_Play", 1, {})};  // the same id twice in one batch
    // Three events go in under two ids, so two are stored and one is a duplicate. The next batch
    // brings e1 under another name and a new e3: one stored, one duplicate, three rows in all.
    StoreResult r = StoreEvents(*db, batch, 5);
    EXPECT_EQ(r.stored, 2);
    EXPECT_EQ(r.duplicates, 1);
    Event changed = batch[0];
    changed.name = "other";
    r = StoreEvents(*db, {changed, event("e3", "d2", "level_up", 2, {})}, 6);
    EXPECT_EQ(r.stored, 1);
    EXPECT_EQ(r.duplicates, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM events"), 3);
    // The first copy stands.
    EXPECT_EQ(count("SELECT COUNT(*) FROM events WHERE event_id = 'e1' AND name = 'level_up'"), 1);
}

TEST_P(StoreTest, ReportCountsFunnelQuitsWinsAndReturnPerCohort) {
    using nlohmann::json;
    auto start = [](int stage) { return json{{"stage", stage}, {"mode", "normal"}}; };
    auto end = [](int stage, bool win, int stars, const char* cause) {
        return json{{"stage", stage}, {"mode", "normal"}, {"result", win ? "win" : "lose"},
                    {"score", 10},    {"stars", stars},   {"temperature", 38.5},
                    {"cause", cause}};
    };
    std::vector<Event> events = {
        // d1 (cohort a): wins stage 1 with 3 stars, loses stage 2 to the fever, quits there; back on day 1.
        event("1", "d1", fe::kStageStart, 10, start(1)),
        event("2", "d1", fe::kStageEnd, 10, end(1, true, 3, "")),
        event("3", "d1", fe::kStageStart, 10, start(2)),
        event("4", "d1", fe::kStageEnd, 10, end(2, false, 0, "fever")),
        event("5", "d1", fe::kQuit, 11, {{"stage", 2}, {"in_play", false}}),
        // d2 (cohort b): wins stage 1 with 1 star, killed in play (no quit event); back on day 7 only.
        event("6", "d2", fe::kStageStart, 10, start(1), "b"),
        event("7", "d2", fe::kStageEnd, 10, end(1, true, 1, ""), "b"),
        event("8", "d2", "Time_Play", 17, {}, "b"),
        // An endless run counts apart from the stages.
        event("9", "d2", fe::kStageEnd, 10, {{"stage", 3}, {"mode", "endless"}, {"result", "lose"}}, "b"),
    };
    StoreEvents(*db, events, 0);
    const ReportFigures f = ComputeReport(*db);
    // Nine events are stored, but eight carry funnel names; the ninth is Time_Play. It still
    // matters below, as it is the one event that brings d2 back on day 7.
    EXPECT_EQ(f.events, 8);
    // The endless run names stage 3, but it doesn't raise the highest stage.
    EXPECT_EQ(f.maxStage, 2);
    const GroupFigures& all = f.groups.at("all");
    EXPECT_EQ(all.stages.at(1).reached.size(), 2u);
    EXPECT_EQ(all.stages.at(2).reached.size(), 1u);
    EXPECT_EQ(all.stages.at(1).plays, 2);
    EXPECT_EQ(all.stages.at(1).wins, 2);
    EXPECT_EQ(all.stages.at(1).starsOfWins, 4);
    EXPECT_EQ(all.stages.at(2).lossCauses.at("fever"), 1);
    EXPECT_EQ(all.stages.at(2).quits, 1);  // d1's quit
    EXPECT_EQ(all.stages.at(1).quits, 1);  // d2, by its last start
    EXPECT_EQ(all.endlessRuns, 1);
    EXPECT_EQ(all.devices, 2);
    EXPECT_EQ(all.day1Eligible, 2);
    // Days are counted from a device's first day, 10 for both: d1 has an event on day 11 and d2 on
    // day 17, so one device returned on day 1 and one on day 7.
    EXPECT_EQ(all.day1Returned, 1);
    EXPECT_EQ(all.day7Eligible, 2);
    EXPECT_EQ(all.day7Returned, 1);
    EXPECT_EQ(f.groups.at("v1 / a").stages.at(1).starsOfWins, 3);
    EXPECT_EQ(f.groups.at("v1 / b").stages.at(1).starsOfWins, 1);
    EXPECT_EQ(f.groups.at("v1 / b").day1Returned, 0);

    testing_support::TempFolder out;
    std::string error;
    ASSERT_TRUE(WriteReport(f, out.path(), true, error)) << error;
    const std::string page = read(out.file("index.html"));
    EXPECT_NE(page.find("v1 / b"), std::string::npos);
    for (const char* png : {"funnel.png", "quit.png", "winrate.png", "stars.png", "retention.png"}) {
        EXPECT_NE(page.find(png), std::string::npos) << png;
        EXPECT_GT(std::filesystem::file_size(out.file(png)), 1000u) << png;
    }
}

// Runs each StoreTest once per back-end, with the back-end's name in the test's name. SetUp can
// skip the PostgreSQL half when no server programs are found and QUELLORA_REQUIRE_SERVER isn't
// set.
INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, testing::Values(Backend::Sqlite, Backend::Postgres), BackendName);

}  // namespace server_tests
