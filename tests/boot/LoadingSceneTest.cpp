// The loading scene as the window opens it: fades, percentage, the held load of
// the play, and which copy of each table is read (built-in or downloaded from a
// real HTTP server on the loopback address).
#include "boot/CloudServicesHelper.h"
#include "boot/LoadingScene.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "common/LoadingRun.h"
#include "data/GamePlayTestingConfig.h"

using namespace loading_tests;

TEST(LoadingScene, PercentageRoundsToTheNearestWholeWithHalvesToEven) {
    // Progress counts as full at 0.9: 0.45 / 0.9 is 50%, and 0.95, which would come to 106%, is
    // held at 100%. Negative values and NaN both show 0%.
    const struct {
        float progress;
        const char* text;
    } cases[] = {{0, "0%"}, {0.45f, "50%"}, {0.9f, "100%"}, {0.95f, "100%"}, {1, "100%"}, {-0.2f, "0%"}, {NAN, "0%"}};
    for (const auto& c : cases) EXPECT_EQ(LoadingScene::FormatProgress(c.progress), c.text) << c.progress;

    // Only exact halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while 2.4999 and
    // 2.5001 round to the nearer side. 99.5 gives 100 because 100 is even.
    const struct {
        double value;
        int rounded;
    } halves[] = {{2.5, 2}, {3.5, 4}, {0.5, 0}, {1.5, 2}, {2.4999, 2}, {2.5001, 3}, {99.5, 100}, {100, 100}};
    for (const auto& h : halves) EXPECT_EQ(LoadingScene::RoundHalfToEven(h.value), h.rounded) << h.value;
}

TEST(LoadingScene, OfflineReadsBothBuiltInTablesAtTheFirstFrameAndHandsOverOnce) {
    TempFolder dir;
    LoadingRun run(dir, false);
    ASSERT_NE(run.scene, nullptr);
    // The cloud start-up lives from the first scene on, so the remote music choice can be
    // fetched before the menu asks for it; the play keeps the same one.
    auto* cloud = engine::FindObjectOfType<CloudServicesHelper>();
    ASSERT_NE(cloud, nullptr);
    // One frame is enough offline: both tables are there without waiting for the fades or for
    // activation.
    run.eng().Step(kFrame);
    EXPECT_EQ(StageDataHelper::Instance()->listData.size(), BuiltinStageRows());
    EXPECT_EQ(VirusDataHelper::Instance()->listVirusData.size(), BuiltinVirusRows());
    EXPECT_NE(GamePlayTestingConfig::Instance()->gameTestingConfigs, nullptr) << "loaded by itself as it started";

    ASSERT_TRUE(run.StepUntil([&] { return run.gameplayActive(); }, 400));
    // Runs on after the hand-over, so that a second activation or a second read would show in the
    // counts below.
    run.eng().Run(30, kFrame);
    EXPECT_TRUE(run.scripted->downloads.empty()) << "offline, nothing is downloaded";
    // Comparing with the pointer found earlier proves both that the object survived the scene
    // change and that the play added no second one.
    EXPECT_EQ(engine::FindObjectsOfType<CloudServicesHelper>(), std::vector<CloudServicesHelper*>{cloud});
    // Read once: a second read would have appended the rows again.
    EXPECT_EQ(StageDataHelper::Instance()->listData.size(), BuiltinStageRows());
    EXPECT_EQ(VirusDataHelper::Instance()->listVirusData.size(), BuiltinVirusRows());
    ASSERT_NE(GamePlayTestingConfig::Instance()->gameTestingConfigs, nullptr);
    EXPECT_EQ(run.log.countContaining("Loading: splash"), 1);
    EXPECT_EQ(run.log.countContaining("Loading: 100%"), 1);
    EXPECT_EQ(run.log.countContaining("Loading: Gameplay activated"), 1);
    EXPECT_FALSE(run.log.contains("OnlineConfig"));
}

TEST(LoadingScene, SplashFadesInAndOutThenTheLoadingScreenWaitsForTheLoadEvenWithAShortDisplayTime) {
    TempFolder dir;
    LoadingRun run(dir, false);
    ASSERT_NE(run.scene, nullptr);
    run.scene->m_DisplayTime = 0.1f;  // shorter than the wait before the load starts
    auto* splash = run.scene->SplashImage.get();
    auto* loading = run.scene->Loading.get();
    ASSERT_TRUE(splash && loading);
    const float fade = run.scene->fadeDuration;

    float peak = 0;
    int frame = 0, loadingShownAt = -1, activatedAt = -1;
    for (; frame < 400 && activatedAt < 0; ++frame) {
        run.eng().Step(kFrame);
        if (!run.gameplayActive()) {
            peak = std::max(peak, splash->alpha.get());
            if (loadingShownAt < 0 && run.scene->isStartLoadingScene) {
                loadingShownAt = frame;
                EXPECT_FLOAT_EQ(splash->alpha, 0);
                EXPECT_FLOAT_EQ(loading->alpha, 1);
            }
            if (loadingShownAt < 0) {
                EXPECT_FLOAT_EQ(loading->alpha, 0) << "frame " << frame;
            }
        } else {
            activatedAt = frame;
        }
    }
    EXPECT_GT(peak, 0.95f);
    ASSERT_GE(loadingShownAt, 0);
    // Both fades, and no more than a few frames of completion hand-off.
    EXPECT_NEAR(loadingShownAt * kFrame, 2 * fade, 6 * kFrame);
    ASSERT_GT(activatedAt, 0);
    // The load starts after more than 0.5 s on the loading screen and takes a frame.
    EXPECT_GT((activatedAt - loadingShownAt) * kFrame, 0.5f);
    EXPECT_LT((activatedAt - loadingShownAt) * kFrame, 0.5f + 6 * kFrame);
}

TEST(LoadingScene, OnlineWithNothingDownloadedYetReadsTheBuiltInCopies) {
    TempFolder dir;
    LoadingRun run(dir, true);
    ASSERT_TRUE(run.StepUntil([&] { return run.gameplayActive(); }, 400));
    // Three downloads asked for, in order, none answered: the first run without a network.
    ASSERT_EQ(run.scripted->downloads.size(), 3u);
    EXPECT_EQ(run.scripted->downloads[0].objectPath, "stage_data.csv");
    EXPECT_EQ(run.scripted->downloads[1].objectPath, "virus_data.csv");
    EXPECT_EQ(run.scripted->downloads[2].objectPath, "gameplay_testing_config.json");
    for (const auto& d : run.scripted->downloads) EXPECT_EQ(d.localFile.rfind("file://", 0), 0u) << d.localFile;
    // Each within what its kind can be: the tables a megabyte, the configuration 64 KB.
    EXPECT_EQ(run.scripted->downloads[0].maxBytes, 1 << 20);
    EXPECT_EQ(run.scripted->downloads[1].maxBytes, 1 << 20);
    EXPECT_EQ(run.scripted->downloads[2].maxBytes, 64 << 10);
    EXPECT_EQ(StageDataHelper::Instance()->listData.size(), BuiltinStageRows());
    EXPECT_EQ(VirusDataHelper::Instance()->listVirusData.size(), BuiltinVirusRows());
    ASSERT_NE(GamePlayTestingConfig::Instance()->gameTestingConfigs, nullptr);
    EXPECT_NE(GamePlayTestingConfig::Instance()->gameTestingConfigs->otherConfig, 42);
}

TEST(LoadingScene, TheThreeDownloadedTablesAreReadAtActivation) {
    LoopbackServer server;
    // Cut to 2 and 3 records, so the row counts below tell the downloaded tables from the built-in
    // ones and from each other.
    const std::string stages = HeadOf("stage_data", 2), viruses = HeadOf("virus_data", 3);
    Serve(server, "stage_data.csv", stages, Answer::Table);
    Serve(server, "virus_data.csv", viruses, Answer::Table);
    Serve(server, "gameplay_testing_config.json", kConfigJson, Answer::Table);
    ASSERT_TRUE(server.Start());
    TempFolder dir;
    LoadingRun run(dir, true, server.url("/bucket"));
    run.scene->m_DisplayTime = 60;  // held until the downloads are in
    // One such line for each of the three files, so at 3 all of them are stored.
    ASSERT_TRUE(run.StepUntil([&] { return run.log.countContaining("OnlineConfig: File downloaded.") == 3; }));
    // Nothing is read before activation.
    EXPECT_TRUE(StageDataHelper::Instance()->listData.empty());
    // Lowered while the scene is running: this ends the hold and lets activation go ahead with the
    // downloaded files in place.
    run.scene->m_DisplayTime = 0.1f;
    ASSERT_TRUE(run.StepUntil([&] { return run.gameplayActive(); }));

    // The object stage_data.csv is stored under another name, with an online_ prefix, and its text
    // is unchanged.
    EXPECT_EQ(TempFolder::read(dir.file("data/online_stage_data.csv")), stages);
    EXPECT_EQ(StageDataHelper::Instance()->listData.size(), 2u);
    EXPECT_EQ(VirusDataHelper::Instance()->listVirusData.size(), 3u);
    ASSERT_NE(GamePlayTestingConfig::Instance()->gameTestingConfigs, nullptr);
    EXPECT_EQ(GamePlayTestingConfig::Instance()->gameTestingConfigs->otherConfig, 42);
    run.eng().Run(30, kFrame);
    EXPECT_EQ(StageDataHelper::Instance()->listData.size(), 2u) << "read once";
}

TEST(LoadingScene, AFailedDownloadLeavesThePreviousCopyOrTheBuiltInTableAndNoPartialFile) {
    const std::string stages = HeadOf("stage_data", 2), viruses = HeadOf("virus_data", 3);
    // One record, against two in the served table, so the row count tells which copy was read.
    const std::string previousStages = HeadOf("stage_data", 1);
    for (Answer answer : {Answer::NotFound, Answer::CutShort, Answer::NotATable, Answer::Table}) {
        const bool down = answer == Answer::Table;  // stands for the server that is not there
        SCOPED_TRACE(down ? "server down" : std::to_string(static_cast<int>(answer)));
        LoopbackServer server;
        Serve(server, "stage_data.csv", stages, answer);
        Serve(server, "virus_data.csv", viruses, answer);
        Serve(server, "gameplay_testing_config.json", kConfigJson, answer);
        ASSERT_TRUE(server.Start());
        const std::string url = server.url("/bucket");
        // Stopped after the url was taken, so the downloads go to a real address where nothing
        // answers.
        if (down) server.Stop();

        TempFolder dir;
        // An earlier run left a stage table; the virus table and the configuration were never had.
        std::filesystem::create_directories(dir.file("data"));
        // Written before LoadingRun is built, so it is there when the scene starts, as after an
        // earlier run.
        dir.write("data/online_stage_data.csv", previousStages);
        LoadingRun run(dir, true, url);
        // Holds activation back until all three downloads have failed; otherwise the tables could
        // be read before the failures were dealt with.
        run.scene->m_DisplayTime = 60;
        // A failed transfer and a file with unusable content are logged in different words. The
        // two counts together reach 3 once each object has ended one way or the other.
        ASSERT_TRUE(run.StepUntil([&] {
            return run.log.countContaining("not downloaded") + run.log.countContaining("holds no usable table") == 3;
        }));
        run.scene->m_DisplayTime = 0.1f;
        ASSERT_TRUE(run.StepUntil([&] { return run.gameplayActive(); }));

        // The failed download must leave the older file exactly as it was, neither emptied nor
        // replaced.
        EXPECT_EQ(TempFolder::read(dir.file("data/online_stage_data.csv")), previousStages);
        EXPECT_EQ(StageDataHelper::Instance()->listData.size(), 1u) << "the previous copy";
        EXPECT_EQ(VirusDataHelper::Instance()->listVirusData.size(), BuiltinVirusRows()) << "the built-in table";
        ASSERT_NE(GamePlayTestingConfig::Instance()->gameTestingConfigs, nullptr);
        EXPECT_NE(GamePlayTestingConfig::Instance()->gameTestingConfigs->otherConfig, 42);
        EXPECT_EQ(run.log.countContaining("File downloaded."), 0);
        // No partial or staged file is left beside the tables.
        std::set<std::string> tables;
        // Only names that belong to the tables count, as the data folder may hold other files of
        // the game.
        for (const auto& name : FolderEntries(dir.file("data")))
            if (name.find("stage") != std::string::npos || name.find("virus") != std::string::npos ||
                name.find("testing") != std::string::npos)
                tables.insert(name);
        // One name left means that no virus or configuration file was made, and that no temporary
        // file stayed beside the stage table.
        EXPECT_EQ(tables, std::set<std::string>{"online_stage_data.csv"});
    }
}

TEST(LoadingScene, ALocalCopyThatHoldsNoRowsGivesWayToTheBuiltInTable) {
    TempFolder dir;
    std::filesystem::create_directories(dir.file("data"));
    // Damaged on disk: a header and nothing else, and a stage file with no text at all.
    dir.write("data/online_stage_data.csv", "");
    // With 0 rows HeadOf returns the header line alone: a file that can be read but has no
    // records.
    dir.write("data/online_virus_data.csv", HeadOf("virus_data", 0));
    // Not valid JSON, so the configuration has to come from the built-in copy too.
    dir.write("data/gameplay_testing_config.json", "{broken");
    // Online, so the local copies are considered at all; the scripted downloads stay unanswered
    // and cannot repair them.
    LoadingRun run(dir, true);
    ASSERT_TRUE(run.StepUntil([&] { return run.gameplayActive(); }, 400));
    EXPECT_EQ(StageDataHelper::Instance()->listData.size(), BuiltinStageRows());
    EXPECT_EQ(VirusDataHelper::Instance()->listVirusData.size(), BuiltinVirusRows());
    EXPECT_NE(GamePlayTestingConfig::Instance()->gameTestingConfigs, nullptr);
    // One line for each of the two damaged tables.
    EXPECT_EQ(run.log.countContaining("the built-in table is used"), 2);
}

TEST(LoadingScene, ADownloadFinishingAfterActivationIsUsedAtTheNextStartOnly) {
    const std::string stages = HeadOf("stage_data", 2);
    // Set by the test and read on the server's thread. It is declared before the server, so it
    // outlives the handler that refers to it.
    std::atomic<bool> release{false};
    LoopbackServer server;
    // The only route on this server. Requests for the other two objects get a 404, which is why a
    // single finished download is expected below.
    server.http.Get("/bucket/stage_data.csv", [&](const httplib::Request&, httplib::Response& res) {
        // A slow network: the answer comes only once the test lets it.
        for (int i = 0; i < 1000 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Also reached without release, after about 5 s (1000 waits of 5 ms), so a failing test
        // cannot leave the server thread waiting for ever.
        res.set_content(stages, "text/plain");
    });
    ASSERT_TRUE(server.Start());
    TempFolder dir;
    {
        // The block ends this run, engine and kits included, before the next one opens the same
        // folder.
        LoadingRun run(dir, true, server.url("/bucket"));
        // Gameplay becomes active while the server is still holding the answer back, so the
        // built-in rows are the ones read.
        ASSERT_TRUE(run.StepUntil([&] { return run.gameplayActive(); }, 400));
        EXPECT_EQ(StageDataHelper::Instance()->listData.size(), BuiltinStageRows());
        // From here on the server answers at once, in the second run as well.
        release = true;
        ASSERT_TRUE(run.StepUntil([&] { return run.log.countContaining("OnlineConfig: File downloaded.") == 1; }));
        EXPECT_EQ(TempFolder::read(dir.file("data/online_stage_data.csv")), stages);
        EXPECT_EQ(StageDataHelper::Instance()->listData.size(), BuiltinStageRows()) << "not picked up in this run";
    }
    // The next start reads it, whatever its own download does.
    LoadingRun next(dir, true, server.url("/bucket"));
    ASSERT_TRUE(next.StepUntil([&] { return next.gameplayActive(); }, 400));
    // Two rows either way: the stored copy and the table served again are the same text, so the
    // timing of the new download does not matter.
    EXPECT_EQ(StageDataHelper::Instance()->listData.size(), 2u);
}

TEST(LoadingScene, AStartRemovesWhatKilledDownloadsLeft) {
    TempFolder dir;
    std::filesystem::create_directories(dir.file("data"));
    // Pieces of three killed starts, one of each name the writers have used.
    dir.write("data/..online_stage_data.csv.download.part-q8Zr2K", std::string(4096, 's'));
    dir.write("data/.online_virus_data.csv.download", "virus_id\n");
    dir.write("data/.gameplay_testing_config.json.download.tmp2147483632_0", "{");
    dir.write("data/online_stage_data.csv", HeadOf("stage_data", 1));
    LoadingRun run(dir, false);
    run.eng().Step(kFrame);
    EXPECT_EQ(FolderEntries(dir.file("data")), std::set<std::string>{"online_stage_data.csv"});
    EXPECT_EQ(run.log.countContaining("Loading: removed 3 unfinished download file(s)"), 1);
}

TEST(LoadingScene, ATableLargerThanATableCanBeIsNeitherDownloadedNorRead) {
    // A real table's rows repeated past what a table may take (a million of them were 44 MB,
    // parsed at every start).
    const std::string stages = HeadOf("stage_data", 2);
    std::string huge = stages;
    const std::string row = stages.substr(stages.rfind('\n', stages.size() - 2) + 1);
    while (huge.size() <= static_cast<size_t>(LoadingScene::kMaxTableBytes)) huge += row;
    LoopbackServer server;
    Serve(server, "stage_data.csv", huge, Answer::Table);
    ASSERT_TRUE(server.Start());

    TempFolder dir;
    std::filesystem::create_directories(dir.file("data"));
    // What an older version kept of such a download.
    dir.write("data/online_virus_data.csv", HeadOf("virus_data", 1) + std::string(LoadingScene::kMaxTableBytes, ' '));
    LoadingRun run(dir, true, server.url("/bucket"));
    run.scene->m_DisplayTime = 60;
    ASSERT_TRUE(run.StepUntil([&] { return run.log.contains("stage_data.csv not downloaded"); }));
    EXPECT_TRUE(run.log.contains("larger than the 1048576 bytes allowed")) << "refused as it came, not after";
    run.scene->m_DisplayTime = 0.1f;
    ASSERT_TRUE(run.StepUntil([&] { return run.gameplayActive(); }));
    EXPECT_FALSE(std::filesystem::exists(dir.file("data/online_stage_data.csv")));
    EXPECT_EQ(StageDataHelper::Instance()->listData.size(), BuiltinStageRows());
    EXPECT_EQ(VirusDataHelper::Instance()->listVirusData.size(), BuiltinVirusRows()) << "the large local copy unread";
    EXPECT_TRUE(run.log.contains("online_virus_data.csv is larger than the 1048576 bytes it may take"));
}

TEST(LoadingScene, TheActivationLineGivesTheWallTimeOnTheLoadingScreen) {
    TempFolder dir;
    LoadingRun run(dir, false);
    run.scene->m_DisplayTime = 0.1f;
    run.scene->fadeDuration = 0.05f;
    // Frames of a slow machine: each takes 30 ms, the game's clock counts 1/60 s.
    std::chrono::steady_clock::time_point shown{};
    std::chrono::milliseconds waited{0};
    for (int i = 0; i < 400 && !run.gameplayActive(); ++i) {
        run.eng().Step(kFrame);
        // The scene is gone once the play is up.
        if (!run.gameplayActive() && run.scene->isStartLoadingScene && shown == std::chrono::steady_clock::time_point{})
            shown = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        if (shown != std::chrono::steady_clock::time_point{}) waited += std::chrono::milliseconds(30);
    }
    ASSERT_TRUE(run.gameplayActive());
    const auto entries = run.log.entries();
    long reported = -1;
    for (const auto& e : entries)
        if (auto at = e.message.find("activated after "); at != std::string::npos)
            reported = std::stol(e.message.substr(at + 16));
    // Game time would say about 0.5 s; 30 frames and more of 30 ms went by.
    EXPECT_GE(reported, waited.count() - 60);
    EXPECT_GT(reported, 850);
}

// The check of a download answers as reading the whole table would, a few hundred lines a step.
TEST(LoadingScene, TheDownloadCheckReadsATableAPieceAStep) {
    const std::string viruses = HeadOf("virus_data", 2);
    const std::string header = viruses.substr(0, viruses.find('\n') + 1);
    std::string crlf;
    for (char c : viruses) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    struct Case {
        std::string name, object, text;
        bool usable;
        int minSteps;
    };
    const Case cases[] = {
        {"a table", LoadingScene::kVirusObject, viruses, true, 2},
        {"byte-order mark and CRLF", LoadingScene::kVirusObject, "\xEF\xBB\xBF" + crlf, true, 2},
        {"rows after 2000 blank lines", LoadingScene::kVirusObject, std::string(2000, '\n') + viruses, true, 8},
        {"a header and nothing else", LoadingScene::kVirusObject, header + std::string(2000, '\n'), false, 8},
        {"stages", LoadingScene::kStageObject, HeadOf("stage_data", 1), true, 2},
        {"empty", LoadingScene::kStageObject, "", false, 1},
        {"a configuration", LoadingScene::kTestingConfigObject, kConfigJson, true, 1},
        {"no configuration", LoadingScene::kTestingConfigObject, "<html>", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        auto check = LoadingScene::UsableDownloadCheck(c.object, dir.write("staged", c.text));
        std::optional<OnlineDownload::Verdict> verdict;
        int steps = 0;
        while (!verdict && steps < 100) verdict = (++steps, check());
        ASSERT_TRUE(verdict.has_value());
        EXPECT_EQ(verdict->pass, c.usable);
        EXPECT_GE(steps, c.minSteps);
    }
}
