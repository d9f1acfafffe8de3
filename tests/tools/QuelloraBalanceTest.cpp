#include <gtest/gtest.h>

#include <sys/wait.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

#include "common/TempFolder.h"
#include "quellora-balance/Balance.h"

using namespace Quellora;

namespace {
const std::string kFixtures = std::string(QUELLORA_SOURCE_DIR) + "/tests/tools/fixtures/balance/";

balance::RunOptions FixtureRun(uint32_t seed, int workers, int runs, std::vector<std::string> levels) {
    balance::RunOptions o;
    o.tables = {kFixtures + "stages.csv", kFixtures + "viruses.csv"};
    o.stages = {1, 2, 3};
    for (auto& l : levels) o.levels.push_back(*autoplay::FindSkill(l));
    o.runs = runs;
    o.seed = seed;
    o.workers = workers;
    return o;
}

std::vector<std::string> CsvLines(const std::vector<balance::PlayResult>& results) {
    const auto tables = balance::ReadTables({kFixtures + "stages.csv", kFixtures + "viruses.csv"});
    std::vector<std::string> lines;
    for (auto& r : results) lines.push_back(balance::CsvLine(r, tables));
    return lines;
}

int RunTool(const std::string& args, std::string& output) {
    const std::string tool = std::string(QUELLORA_BINARY_DIR) + "/quellora-balance";
    FILE* p = ::popen(("'" + tool + "' " + args + " 2>&1").c_str(), "r");
    if (!p) return -1;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) output += buf;
    const int raw = ::pclose(p);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}
}  // namespace

TEST(QuelloraBalance, SkillLevelsAreOrderedOnEveryStage) {
    std::string error;
    const auto results = balance::RunAll(FixtureRun(11, 4, 12, {"novice", "casual", "expert"}), error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_EQ(results.size(), 3u * 3u * 12u);
    std::map<std::pair<int, std::string>, double> mean;
    for (auto& r : results) mean[{r.stage, r.level}] += r.score / 12.0;
    for (int stage : {1, 2, 3}) {
        const double novice = mean[{stage, "novice"}], casual = mean[{stage, "casual"}],
                     expert = mean[{stage, "expert"}];
        EXPECT_GE(expert, casual) << "stage " << stage;
        EXPECT_GE(casual, novice) << "stage " << stage;
    }
    // The hardest stage tells the levels apart, not only orders them.
    const double hardExpert = mean[{3, "expert"}], hardNovice = mean[{3, "novice"}];
    EXPECT_GT(hardExpert, hardNovice + 20);
}

TEST(QuelloraBalance, RunIsReproducibleFromItsSeedWhateverTheWorkers) {
    std::string error;
    const auto one = balance::RunAll(FixtureRun(5, 1, 3, {"novice", "expert"}), error);
    ASSERT_TRUE(error.empty()) << error;
    const auto three = balance::RunAll(FixtureRun(5, 3, 3, {"novice", "expert"}), error);
    ASSERT_TRUE(error.empty()) << error;
    const auto other = balance::RunAll(FixtureRun(6, 3, 3, {"novice", "expert"}), error);
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_EQ(CsvLines(one), CsvLines(three));
    EXPECT_NE(CsvLines(one), CsvLines(other));
}

TEST(QuelloraBalance, ToolWritesTheReportFolder) {
    testing_support::TempFolder dir;
    std::string out;
    const std::string args = "--stages '" + kFixtures + "stages.csv' --viruses '" + kFixtures +
                             "viruses.csv' --runs 2 --seed 3 -j 2 --out '" + dir.file("report") + "'";
    ASSERT_EQ(RunTool(args, out), 0) << out;
    for (const char* f : {"index.html", "plays.csv", "summary.csv", "win_rate.png", "stars.png", "end_temp.png"})
        EXPECT_TRUE(std::filesystem::exists(dir.file("report/") + f)) << f << "\n" << out;
    const std::string plays = testing_support::TempFolder::read(dir.file("report/plays.csv"));
    EXPECT_EQ(std::count(plays.begin(), plays.end(), '\n'), 1 + 3 * 3 * 2);  // header, stages x levels x runs
    EXPECT_EQ(plays.rfind(balance::CsvHeader() + "\n", 0), 0u);
    const std::string html = testing_support::TempFolder::read(dir.file("report/index.html"));
    EXPECT_NE(html.find("<img src=\"win_rate.png\""), std::string::npos);

    std::string again;
    ASSERT_EQ(RunTool(args + " --no-plots", again), 0) << again;
    EXPECT_EQ(testing_support::TempFolder::read(dir.file("report/plays.csv")), plays);
}

TEST(QuelloraBalance, UnknownLevelIsRefused) {
    std::string out;
    EXPECT_EQ(RunTool("--levels novice,wizard --runs 1", out), 2) << out;
    EXPECT_NE(out.find("unknown level 'wizard'"), std::string::npos) << out;
}

TEST(QuelloraBalance, FindingsNameEachKindOfProblem) {
    balance::TableSummary tables;
    tables.kinds = {{4, "Wiggler", false}, {9, "Plummet", false}};
    balance::Summary s;
    s.levels = {"novice", "expert"};
    for (int id = 1; id <= 4; ++id) s.stages.push_back({id, 10, 20, 30, 40, 5});
    auto stats = [](double win, double stars, double three) {
        balance::LevelStats st;
        st.plays = 4;
        st.winRate = win;
        st.meanStars = stars;
        st.threeStarRate = three;
        return st;
    };
    // Stage 2 easier than 1; stage 4 a jump; no expert 3 stars on 4; novices all win 1-2.
    s.stats = {{stats(1, 1, 0), stats(1, 2.5, 0.5)},
               {stats(1, 2, 0), stats(1, 3, 1)},
               {stats(0.5, 0.5, 0), stats(1, 2.5, 0.5)},
               {stats(0, 0, 0), stats(0.5, 1, 0)}};
    std::vector<balance::PlayResult> results(5);
    for (auto& r : results) r.won = false;
    results[0].culprit = 4;
    results[1].culprit = 9, results[1].cause = "temperature";
    results[2].culprit = 9, results[2].cause = "temperature";
    results[3].culprit = 9, results[3].cause = "score";
    const auto f = balance::Findings(s, results, tables);
    auto has = [&](const std::string& text) {
        return std::any_of(f.begin(), f.end(), [&](const std::string& x) { return x.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(has("Stage 2 is easier than stage 1")) << testing::PrintToString(f);
    EXPECT_TRUE(has("Difficulty jumps at stage 4")) << testing::PrintToString(f);
    EXPECT_FALSE(has("stage 3 is easier")) << testing::PrintToString(f);
    EXPECT_TRUE(has("No expert player reaches the 3-star mark of stage 4.")) << testing::PrintToString(f);
    EXPECT_TRUE(has("Every novice player beats the pass mark of stages 1-2.")) << testing::PrintToString(f);
    EXPECT_TRUE(has("Plummet (virus 9) causes most losses: 3 of 5 (1 by score, 2 by temperature)"))
        << testing::PrintToString(f);
}
