// What the loading scene lets in of the tables it downloads: only a set the table
// checker finds nothing above a note in, judged as it will be read; and only what
// changed, asked for with the ETag of the copy at hand.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "boot/OnlineDownload.h"
#include "common/LoadingRun.h"
#include "data/GamePlayTestingConfig.h"
#include "data/TablesVersion.h"
#include "engine/io/Files.h"

using namespace loading_tests;

namespace {

const std::string kResources = std::string(QUELLORA_SOURCE_DIR) + "/resources/";

std::string Resource(const std::string& file) { return engine::Files::ReadAllText(kResources + file).value_or(""); }

// Two stages whose second releases virus 12, which the shipped virus table lacks.
const std::string kStagesWithTwelve =
    "stage_id,max_point,point_pass_level,point_one_star,point_2_star,point_3_star,1,12\n"
    "1,30,10,15,20,25,3,0\n"
    "2,30,10,15,20,25,2,1\n";
const std::string kTwelve = "12,Newcomer,0.25,10,1,0,1,free_fall,none\n";

// Serves the three objects with their SHA-free stand-in ETag (the content's length and
// version), answers a matching If-None-Match with 304, and records what was asked.
struct TableServer {
    struct Asked {
        std::string object, ifNoneMatch;
    };
    std::mutex mutex;
    std::map<std::string, std::string> objects;
    std::vector<Asked> asked;
    // The virus table comes late, so the stage table is always in first.
    std::atomic<int> virusDelayMs{0};
    LoopbackServer server;

    std::string etagOf(const std::string& body) {
        return "\"" + TablesVersion({body, std::nullopt, std::nullopt}) + "\"";
    }
    bool Start() {
        server.http.Get("/bucket/([a-z_.]+)", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string object = req.matches[1];
            if (object == "virus_data.csv") std::this_thread::sleep_for(std::chrono::milliseconds(virusDelayMs.load()));
            std::lock_guard lock(mutex);
            asked.push_back({object, req.get_header_value("If-None-Match")});
            const auto it = objects.find(object);
            if (it == objects.end()) {
                res.status = 404;
                return;
            }
            const std::string etag = etagOf(it->second);
            res.set_header("ETag", etag);
            if (req.get_header_value("If-None-Match") == etag) {
                res.status = 304;
                return;
            }
            res.set_content(it->second, "text/plain");
        });
        return server.Start();
    }
    void Set(const std::string& object, const std::string& body) {
        std::lock_guard lock(mutex);
        objects[object] = body;
    }
    std::vector<Asked> TakeAsked() {
        std::lock_guard lock(mutex);
        return std::exchange(asked, {});
    }
};

// One start of the game: the loading scene until the play is up, once the three downloads have settled.
std::unique_ptr<LoadingRun> StartOnce(TempFolder& dir, TableServer& tables) {
    auto run = std::make_unique<LoadingRun>(dir, true, tables.server.url("/bucket"));
    run->scene->m_DisplayTime = 60;
    EXPECT_TRUE(run->StepUntil([&] {
        return run->log.countContaining("; the earlier copy stays") + run->log.countContaining("File downloaded.") +
                   run->log.countContaining("is unchanged; the local copy stays") >=
               3;
    }));
    run->scene->m_DisplayTime = 0.1f;
    EXPECT_TRUE(run->StepUntil([&] { return run->gameplayActive(); }));
    return run;
}

}  // namespace

TEST(OnlineTables, ASetIsLetInOnlyWhereTheCheckerFindsNothingAboveANoteBesideWhatItIsReadWith) {
    const std::string earlierStages = HeadOf("stage_data", 1);
    struct Case {
        const char* name;
        std::string stages, viruses;
        // What is read after the start: the download (true) or the earlier copy / built-in table.
        bool stagesIn, virusesIn;
        const char* refusal;  // in the one error line, or empty
        std::string config = kConfigJson;
        bool configIn = true;
    };
    const std::string shippedViruses = Resource("virus_data.csv");
    const Case cases[] = {
        {"both good", Resource("stage_data.csv"), shippedViruses, true, true, ""},
        // Each needs the other: judged as a set, though the stage table comes first.
        {"a new virus and the stage that releases it", kStagesWithTwelve, shippedViruses + kTwelve, true, true, ""},
        {"a stage releasing a virus no table has", kStagesWithTwelve, shippedViruses, false, true,
         "OnlineConfig: stage_data.csv refused: stage_data.csv"},
        {"a semicolon export", Resource("stage_data.csv"),
         TempFolder::read(std::string(QUELLORA_SOURCE_DIR) + "/tests/tools/fixtures/spreadsheet/viruses_semicolon.csv"),
         true, false, "OnlineConfig: virus_data.csv "},
        // Reads as a configuration, but a negative weight breaks the draw.
        {"a negative rate in the configuration", Resource("stage_data.csv"), shippedViruses, true, true,
         "OnlineConfig: gameplay_testing_config.json refused: gameplay_testing_config.json: \"droppingTypeRate\"/"
         "\"gravity_rate\" is negative",
         R"({"droppingTypeRate": {"gravity_rate": -3, "fade_in_duration_rate": 1}})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableServer tables;
        tables.Set("stage_data.csv", c.stages);
        tables.Set("virus_data.csv", c.viruses);
        tables.Set("gameplay_testing_config.json", c.config);
        tables.virusDelayMs = 150;
        ASSERT_TRUE(tables.Start());
        TempFolder dir;
        std::filesystem::create_directories(dir.file("data"));
        dir.write("data/online_stage_data.csv", earlierStages);
        const auto run = StartOnce(dir, tables);
        const engine::LogCapture& log = run->log;

        EXPECT_EQ(TempFolder::read(dir.file("data/online_stage_data.csv")), c.stagesIn ? c.stages : earlierStages);
        EXPECT_EQ(engine::Files::ReadAllText(dir.file("data/online_virus_data.csv")),
                  c.virusesIn ? std::optional(c.viruses) : std::nullopt);
        const size_t stageRows =
            StageDataHelper::ParseLines(CSVManager::SplitResourceText(c.stagesIn ? c.stages : earlierStages)).size();
        EXPECT_EQ(StageDataHelper::Instance()->listData.size(), stageRows);
        EXPECT_EQ(VirusDataHelper::Instance()->listVirusData.size(),
                  c.virusesIn ? VirusDataHelper::ParseLines(CSVManager::SplitResourceText(c.viruses)).size()
                              : BuiltinVirusRows());
        EXPECT_EQ(engine::Files::ReadAllText(dir.file("data/gameplay_testing_config.json")),
                  c.configIn ? std::optional(c.config) : std::nullopt);
        EXPECT_EQ(GamePlayTestingConfig::Instance()->gameTestingConfigs->otherConfig, c.configIn ? 42 : 0);
        const int errors = log.countContaining("; the earlier copy stays") - log.countContaining("not downloaded");
        if (*c.refusal) {
            EXPECT_EQ(errors, 1);
            EXPECT_EQ(log.countContaining(c.refusal), 1);
        } else {
            EXPECT_EQ(errors, 0);
        }
        // Nothing staged is left behind by a refusal.
        EXPECT_FALSE(std::filesystem::exists(OnlineDownload::StagingPathOf(dir.file("data/online_virus_data.csv"))));
    }
}

TEST(OnlineTables, AnUnchangedTableIsNotBroughtAgainAndItsTagFollowsTheCopy) {
    TableServer tables;
    const std::string stages = HeadOf("stage_data", 2), viruses = HeadOf("virus_data", 3);
    tables.Set("stage_data.csv", stages);
    tables.Set("virus_data.csv", viruses);
    tables.Set("gameplay_testing_config.json", kConfigJson);
    ASSERT_TRUE(tables.Start());
    TempFolder dir;
    const auto askedWithTag = [&] {
        std::map<std::string, std::string> out;
        for (const auto& a : tables.TakeAsked()) out[a.object] = a.ifNoneMatch;
        return out;
    };

    auto run = StartOnce(dir, tables);
    EXPECT_EQ(run->log.countContaining("OnlineConfig: File downloaded."), 3);
    for (const auto& [object, tag] : askedWithTag()) EXPECT_EQ(tag, "") << object << ": nothing at hand yet";
    EXPECT_EQ(TablesVersionInForce(), TablesVersion({stages, viruses, kConfigJson})) << "events name what was read";

    run.reset();
    run = StartOnce(dir, tables);
    EXPECT_EQ(run->log.countContaining("OnlineConfig: File downloaded."), 0);
    EXPECT_EQ(run->log.countContaining("is unchanged; the local copy stays"), 3);
    for (const auto& [object, tag] : askedWithTag()) EXPECT_EQ(tag, tables.etagOf(tables.objects[object])) << object;
    EXPECT_EQ(StageDataHelper::Instance()->listData.size(), 2u);
    EXPECT_EQ(TempFolder::read(dir.file("data/online_stage_data.csv")), stages);

    // A copy that is not the one its tag was kept for (a run killed between the copy and
    // its tag) is asked for whole; a table that changed on the server comes again.
    dir.write("data/online_stage_data.csv", HeadOf("stage_data", 1));
    tables.Set("virus_data.csv", HeadOf("virus_data", 4));
    run.reset();
    run = StartOnce(dir, tables);
    const auto asked = askedWithTag();
    EXPECT_EQ(asked.at("stage_data.csv"), "");
    EXPECT_NE(asked.at("virus_data.csv"), "");
    EXPECT_EQ(run->log.countContaining("OnlineConfig: File downloaded."), 2);
    EXPECT_EQ(run->log.countContaining("gameplay_testing_config.json is unchanged"), 1);
    EXPECT_EQ(TempFolder::read(dir.file("data/online_stage_data.csv")), stages);
    EXPECT_EQ(VirusDataHelper::Instance()->listVirusData.size(), 4u);

    // Without the copy there is nothing to keep: the tag is not sent.
    run.reset();
    std::filesystem::remove(dir.file("data/online_stage_data.csv"));
    EXPECT_EQ(OnlineDownload::KeptEtag(dir.file("data/online_stage_data.csv")), "");
}

TEST(OnlineTables, TheBuiltInTablesHaveTheirOwnVersionInForce) {
    TempFolder dir;
    LoadingRun run(dir, true);
    SetTablesVersionInForce("something earlier");
    ASSERT_TRUE(run.StepUntil([&] { return run.gameplayActive(); }, 400));
    EXPECT_EQ(TablesVersionInForce(), BuiltinTablesVersion());
}
