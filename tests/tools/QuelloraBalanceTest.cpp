/*
 * Checks the balance tool at three depths: its statistics and judging on made-up plays, the plays
 * it simulates through RunAll, and the built program through RunTool. Data takes the tool's own
 * path: RunOptions into RunAll, plays into Summarise, the summary and the targets into Judge, or
 * two summaries into Compare. The simulated tests use small fixture tables and fixed seeds, except
 * the last, which plays the shipped tables under two seeds and is skipped under the address
 * sanitizer. RunTool needs the program built beforehand and a POSIX shell.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <thread>

#include "common/TempFolder.h"
#include "content/ReplayPlayback.h"
#include "quellora-balance/Balance.h"
#include "quellora-balance/Compare.h"
#include "quellora-balance/Summary.h"
#include "quellora-balance/Targets.h"

using namespace Quellora;
using testing_support::TempFolder;

namespace {
#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with this macro, Clang through __has_feature. The test of
// __has_feature is nested, not joined with &&, because a preprocessor without it couldn't parse
// the call even after a false first half.
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

const std::string kFixtures = std::string(QUELLORA_SOURCE_DIR) + "/tests/tools/fixtures/balance/";
const balance::Tables kFixtureTables{kFixtures + "stages.csv", kFixtures + "viruses.csv"};

// One side, the fixture's three stages, and a fixed number of runs per stage and level. With
// `runs` at 0 the caller sets the adaptive rule's limits instead. Level names must be known ones,
// as FindSkill's result is dereferenced unchecked.
balance::RunOptions FixtureRun(uint32_t seed, int workers, int runs, std::vector<std::string> levels) {
    balance::RunOptions o;
    o.sides = {kFixtureTables};
    o.stages = {1, 2, 3};
    for (auto& l : levels) o.levels.push_back(*autoplay::FindSkill(l));
    o.rule.fixedRuns = runs;
    o.seed = seed;
    o.workers = workers;
    return o;
}

// Turns plays into the lines of plays.csv, so that comparing two runs covers what a user would
// see, order included.
std::vector<std::string> CsvLines(const std::vector<balance::PlayResult>& results) {
    const auto tables = balance::ReadTables(kFixtureTables);
    std::vector<std::string> lines;
    for (auto& r : results) lines.push_back(balance::CsvLine(r, tables));
    return lines;
}

// Runs the built program through the shell and returns its exit code, or -1 if it couldn't be
// started or didn't exit normally. Error output is merged in, so messages can be searched for in
// `output`, which is appended to and not cleared. `args` reaches the shell as it stands: callers
// quote their paths.
int RunTool(const std::string& args, std::string& output) {
    const std::string tool = std::string(QUELLORA_BINARY_DIR) + "/quellora-balance";
    FILE* p = ::popen(("'" + tool + "' " + args + " 2>&1").c_str(), "r");
    if (!p) return -1;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) output += buf;
    const int raw = ::pclose(p);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::string FixtureArgs() { return "--stages '" + kFixtures + "stages.csv' --viruses '" + kFixtures + "viruses.csv'"; }

// Plays made up for the judging tests: `won` of `n` at a stage and level.
void AddPlays(std::vector<balance::PlayResult>& out, int stage, const std::string& level, int n, int won,
              int threeStars = 0, int culprit = 1) {
    // The first `won` plays are wins and the rest losses, so the rates are exact and nothing is
    // random. The first `threeStars` plays get 3 stars whether won or not, so keep that number at
    // or below `won`. Losses alone carry a cause and a culprit.
    for (int i = 0; i < n; ++i) {
        balance::PlayResult r;
        r.stage = stage;
        r.level = level;
        r.run = i;
        r.won = i < won;
        r.stars = i < threeStars ? 3 : (r.won ? 1 : 0);
        r.score = static_cast<float>(r.won ? 100 + i : i);
        r.cause = r.won ? "" : "temperature";
        r.culprit = r.won ? 0 : culprit;
        out.push_back(r);
    }
}

balance::TargetSet Targets(const std::string& rows) {
    balance::TargetSet t;
    std::string error;
    EXPECT_TRUE(balance::ParseTargets("level,first_stage,last_stage,measure,at_least,at_most,note\n" + rows, "t.csv",
                                      {"novice", "casual", "expert"}, t, error))
        << error;
    return t;
}

// Sorted, so that tests compare which findings there are and not the order they were made in.
std::vector<std::string> Keys(const balance::Judgement& j) {
    std::vector<std::string> keys;
    for (auto& f : j.findings) keys.push_back(f.key);
    std::sort(keys.begin(), keys.end());
    return keys;
}
}  // namespace

TEST(BalanceStats, IntervalsMatchTheirPublishedValues) {
    // Wilson's interval and Newcombe's difference (his 1998 paper's worked example).
    const balance::Interval none = balance::Rate{0, 10}.interval(), half = balance::Rate{5, 10}.interval();
    // With no win in 10 plays the upper end is z*z / (n + z*z) = 3.8415 / 13.8415 = 0.2775, so
    // even then the interval doesn't shrink to a point.
    EXPECT_DOUBLE_EQ(none.lo, 0);
    EXPECT_NEAR(none.hi, 0.2775, 1e-4);
    EXPECT_NEAR(half.lo, 0.2366, 1e-4);
    EXPECT_NEAR(half.hi, 0.7634, 1e-4);
    EXPECT_DOUBLE_EQ((balance::Rate{10, 10}.interval().hi), 1);
    // 56 of 70 is 80% and 48 of 80 is 60%; the interval lies around the difference of 0.2, though
    // not evenly.
    const balance::Interval d = balance::Difference({56, 70}, {48, 80});
    EXPECT_NEAR(d.lo, 0.0524, 1e-3);
    EXPECT_NEAR(d.hi, 0.3339, 1e-3);
    EXPECT_NEAR(balance::NormalQuantile(0.95), 1.95996, 1e-4);
    // The second argument shares the error among 10 comparisons: 5% becomes 0.5%, or 0.25% in each
    // tail, which moves the bound from 1.96 to 2.807.
    EXPECT_NEAR(balance::NormalQuantile(0.95, 10), 2.8070, 1e-3);
}

TEST(BalanceTargets, FileIsReadAndItsMistakesNamed) {
    const auto t = Targets("novice,1,5,win,70,,easy start\nexpert,3,,three_stars,50,90,\n");
    ASSERT_EQ(t.targets.size(), 2u);
    EXPECT_EQ(t.covering(5, "novice").size(), 1u);
    EXPECT_TRUE(t.covering(6, "novice").empty());
    EXPECT_EQ(t.covering(1000, "expert").size(), 1u);  // empty last stage: to the end
    EXPECT_EQ(t.targets[1].describe(), "target 50%-90%");
    EXPECT_EQ(t.targets[0].note, "easy start");

    const std::pair<const char*, const char*> bad[] = {
        {"wizard,1,5,win,70,,", "t.csv:2: unknown level \"wizard\""},
        {"novice,0,5,win,70,,", "t.csv:2: first_stage"},
        {"novice,5,4,win,70,,", "t.csv:2: last_stage"},
        {"novice,1,5,stars,70,,", "t.csv:2: measure"},
        {"novice,1,5,win,170,,", "t.csv:2: at_least and at_most are percentages"},
        {"novice,1,5,win,,,", "t.csv:2: a target needs"},
        {"novice,1,5,win,80,20,", "t.csv:2: at_least is above at_most"},
    };
    for (auto [row, message] : bad) {
        balance::TargetSet out;
        std::string error;
        EXPECT_FALSE(balance::ParseTargets(std::string("level,first_stage,last_stage,measure,at_least,at_most\n") + row,
                                           "t.csv", {"novice", "expert"}, out, error))
            << row;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
    balance::TargetSet shipped;
    std::string error;
    ASSERT_TRUE(balance::LoadTargets("", {"novice", "casual", "expert", "perfect"}, shipped, error)) << error;
    EXPECT_FALSE(shipped.covering(1, "novice").empty());
    EXPECT_EQ(shipped.sha256.size(), 64u);
}

TEST(BalanceJudge, FindingsOnlyWhereTheIntervalsSaySo) {
    balance::TableSummary tables;
    // On each stage nine viruses in ten are of kind 1 and one is of kind 4, so kind 4 would be
    // expected to cause about a tenth of the losses.
    tables.kinds = {{1, "Plain", false, 10}, {4, "Brute", false, 10}};
    for (int id = 1; id <= 4; ++id) tables.stages.push_back({id, 100, 10, 20, 30, 40, 10, {{1, 9}, {4, 1}}});
    std::vector<balance::PlayResult> plays;
    // Stage 1 inside the target; stage 2 too close to call; stage 3 clearly under it;
    // stage 4 clearly easier than stage 3.
    AddPlays(plays, 1, "novice", 400, 240);
    AddPlays(plays, 2, "novice", 400, 152);
    AddPlays(plays, 3, "novice", 400, 100);
    AddPlays(plays, 4, "novice", 400, 190);
    // Every loss is the brute's, one virus in ten: far beyond its share.
    for (auto& p : plays)
        if (!p.won) p.culprit = 4;
    const auto targets = Targets("novice,1,4,win,40,,\n");
    const auto summary = balance::Summarise(plays, tables, {"novice"});
    const auto j = balance::Judge(summary, plays, tables, targets);
    // Stage 1 is won at 60% and stays silent. Stage 3, at 25%, has its whole interval under 40%,
    // so it is a finding. Stage 4, at 47.5%, meets the target but is reported for being easier
    // than the stage before it. Stage 2, at 38%, has 40% inside its interval and goes to
    // `undecided` instead.
    EXPECT_EQ(Keys(j), (std::vector<std::string>{"easier:4:novice", "kind:4", "target:3:novice:win:below"}));
    ASSERT_EQ(j.undecided.size(), 1u);
    EXPECT_EQ(j.undecided[0], "Stage 2: novice wins 38% [33-43] of 400 plays, target >= 40%.");
    for (auto& f : j.findings) {
        if (f.key == "target:3:novice:win:below") {
            EXPECT_EQ(f.text, "Stage 3: novice wins 25% [21-29] of 400 plays, target >= 40% (below it).");
        }
    }

    // The same rates from 10 plays each settle nothing, and say nothing.
    std::vector<balance::PlayResult> few;
    AddPlays(few, 1, "novice", 10, 6);
    AddPlays(few, 2, "novice", 10, 4);
    // 2 of 10 is further below the target than stage 3 was above, but its interval runs from about
    // 6% to 51% and so still contains 40%.
    AddPlays(few, 3, "novice", 10, 2);
    AddPlays(few, 4, "novice", 10, 5);
    const auto j2 = balance::Judge(balance::Summarise(few, tables, {"novice"}), few, tables, targets);
    // front() would be invalid on an empty list, but the message is evaluated just when the
    // expectation fails, and then there is a finding to show.
    EXPECT_TRUE(j2.findings.empty()) << j2.findings.front().text;
}

TEST(QuelloraBalance, SkillLevelsAreOrderedOnEveryStage) {
    std::string error;
    const auto runs = balance::RunAll(FixtureRun(11, 4, 12, {"novice", "casual", "expert"}), error);
    ASSERT_TRUE(error.empty()) << error;
    const auto& results = runs.at(0);
    ASSERT_EQ(results.size(), 3u * 3u * 12u);
    std::map<std::pair<int, std::string>, double> mean;
    // Sums score / 12 over the 12 runs of a cell, which gives the mean; a new map entry starts at
    // 0.
    for (auto& r : results) mean[{r.stage, r.level}] += r.score / 12.0;
    for (int stage : {1, 2, 3}) {
        const double novice = mean[{stage, "novice"}], casual = mean[{stage, "casual"}],
                     expert = mean[{stage, "expert"}];
        // Equality is allowed, since on an easy stage two levels may score alike.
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
    EXPECT_EQ(CsvLines(one.at(0)), CsvLines(three.at(0)));
    // Another seed must change the plays; without this, a run that ignored its seed would pass the
    // comparison above.
    EXPECT_NE(CsvLines(one.at(0)), CsvLines(other.at(0)));
}

TEST(QuelloraBalance, RunsAdaptUntilTheIntervalsAreNarrowOrTheCapIsReached) {
    // 0 fixed runs leaves the number of plays to the rule set below: from 8 to 64 per cell, until
    // the intervals are at most 0.35 wide.
    auto o = FixtureRun(3, 3, 0, {"novice", "expert"});
    o.rule.minRuns = 8;
    o.rule.maxRuns = 64;
    o.rule.width = 0.35;
    std::vector<std::tuple<int, int, int>> asked;
    // Called with the side, the stage, the level's index in o.levels and the plays so far, so
    // level 0 is the novice. Returning true asks for more plays.
    o.rule.undecided = [&](int, int stage, int level, const std::vector<balance::PlayResult>& plays) {
        asked.emplace_back(stage, level, static_cast<int>(plays.size()));
        return stage == 3 && level == 0;  // held open until the cap
    };
    std::string error;
    const auto runs = balance::RunAll(o, error);
    ASSERT_TRUE(error.empty()) << error;
    std::map<std::pair<int, std::string>, std::vector<const balance::PlayResult*>> cells;
    for (auto& r : runs.at(0)) cells[{r.stage, r.level}].push_back(&r);
    for (auto& [cell, plays] : cells) {
        const int n = static_cast<int>(plays.size());
        SCOPED_TRACE(std::to_string(cell.first) + " " + cell.second);
        // Rounds double: 8, 16, 32, 64; runs are numbered without gaps.
        EXPECT_TRUE(n == 8 || n == 16 || n == 32 || n == 64) << n;
        // Later rounds must continue the numbering: the second round of a cell starts at run 8,
        // not at 0 again.
        for (int i = 0; i < n; ++i) EXPECT_EQ(plays[static_cast<size_t>(i)]->run, i);
        balance::Rate win, three;
        for (auto* p : plays) {
            ++win.n, ++three.n;
            win.k += p->won;
            three.k += p->stars == 3;
        }
        if (cell == std::make_pair(3, std::string("novice"))) {
            EXPECT_EQ(n, 64);
        } else if (n < 64) {
            // A cell that stopped before the cap must be narrow in both rates, wins and three
            // stars. One that reached 64 may still be wide, so it isn't checked.
            EXPECT_LE(std::max(win.interval().width(), three.interval().width()), 0.35);
        }
    }
    // The rule is asked only once the intervals are narrow.
    EXPECT_FALSE(asked.empty());
}

TEST(QuelloraBalance, ToolWritesTheReportFolderWithItsProvenance) {
    TempFolder dir;
    std::string out;
    const std::string args = FixtureArgs() + " --runs 2 --seed 3 -j 2 --out '" + dir.file("report") + "'";
    ASSERT_EQ(RunTool(args, out), 0) << out;
    for (const char* f : {"index.html", "plays.csv", "summary.csv", "stage-1.html", "stage-2.html", "stage-3.html"})
        EXPECT_TRUE(std::filesystem::exists(dir.file("report/") + f)) << f << "\n" << out;
    const std::string plays = TempFolder::read(dir.file("report/plays.csv"));
    EXPECT_EQ(std::count(plays.begin(), plays.end(), '\n'), 1 + 3 * 3 * 2);  // header, stages x levels x runs
    // rfind with position 0 tests whether the text starts with the header.
    EXPECT_EQ(plays.rfind(balance::CsvHeader() + "\n", 0), 0u);
    const std::string html = TempFolder::read(dir.file("report/index.html"));
    const auto tables = balance::ReadTables(kFixtureTables);
    for (const std::string& part : {tables.stagesFile.sha256, tables.virusesFile.sha256, kFixtures + "stages.csv",
                                    std::string("<td class=\"l\">3</td>"), std::string("quellora-balance 0."),
                                    std::string("<svg"), std::string("2 per stage and level")})
        EXPECT_NE(html.find(part), std::string::npos) << part;
    const std::string stage = TempFolder::read(dir.file("report/stage-3.html"));
    EXPECT_NE(stage.find("Scores against the marks"), std::string::npos);
    EXPECT_NE(stage.find("Why plays were lost"), std::string::npos);
    // The worst play of each level is linked as a replay that plays back to its result.
    const size_t at = stage.find("href=\"replays/stage-3-novice-run-");
    ASSERT_NE(at, std::string::npos) << stage;
    // Skips the six characters of href=" and takes the text up to the closing quote, which is the
    // path of the replay relative to the report folder.
    const std::string link = stage.substr(at + 6, stage.find('"', at + 6) - at - 6);
    content::Replay replay;
    std::string error;
    ASSERT_TRUE(content::ParseReplay(TempFolder::read(dir.file("report/" + link)), replay, error)) << error;
    EXPECT_EQ(replay.header.level, "novice");
    EXPECT_EQ(replay.header.stageTables.at(0).sha256, tables.stagesFile.sha256);
    const auto outcome = content::PlayStageReplay(replay);
    EXPECT_TRUE(outcome.same()) << outcome.refused << outcome.difference;

    std::string again;
    // Writes into the same folder with the same seed: the plays must come out byte for byte the
    // same, and the index is replaced by one without charts.
    ASSERT_EQ(RunTool(args + " --no-plots", again), 0) << again;
    EXPECT_EQ(TempFolder::read(dir.file("report/plays.csv")), plays);
    EXPECT_EQ(TempFolder::read(dir.file("report/index.html")).find("<svg"), std::string::npos);
}

TEST(QuelloraBalance, BadCommandLinesAndBrokenTablesAreRefused) {
    const std::string spreadsheet = std::string(QUELLORA_SOURCE_DIR) + "/tests/tools/fixtures/spreadsheet/";
    TempFolder dir;
    const std::string tabs = dir.write("tabs.csv", "stage_id\tmax_point\tpoint_pass_level\n1\t10\t5\n");
    // Pairs of arguments and a text the output must contain. Each case has to end with exit code 2
    // and leave no index.html behind, so a bad input is caught before a report is written. The
    // compare case names one folder where two are needed.
    const std::pair<std::string, std::string> cases[] = {
        {"--levels novice,wizard --runs 1", "unknown level 'wizard'"},
        {"--stages '" + tabs + "' --runs 1", "separated by tabs"},
        {"--viruses '" + spreadsheet + "viruses_semicolon.csv' --runs 1", "separated by semicolons"},
        {"--targets '" + dir.write("t.csv", "level,first_stage,last_stage,measure\nnovice,1,2,win\n") + "' --runs 1",
         "t.csv:2: a target needs"},
        {"--compare '" + dir.path() + "' --runs 1", "--compare"},
    };
    for (const auto& [args, message] : cases) {
        std::string out;
        EXPECT_EQ(RunTool(args + " --out '" + dir.file("r") + "'", out), 2) << args << "\n" << out;
        EXPECT_NE(out.find(message), std::string::npos) << out;
        EXPECT_FALSE(std::filesystem::exists(dir.file("r/index.html"))) << args;
    }
}

TEST(QuelloraBalance, CompareFlagsTheStageThatChangedAndNoOther) {
    TempFolder dir;
    std::filesystem::create_directories(dir.file("a"));
    std::filesystem::create_directories(dir.file("b"));
    // The copies get the names the shipped tables have, as TablesInFolder is told just the folder.
    std::filesystem::copy_file(kFixtures + "stages.csv", dir.file("a/stage_data.csv"));
    std::filesystem::copy_file(kFixtures + "viruses.csv", dir.file("a/virus_data.csv"));
    std::filesystem::copy_file(kFixtures + "viruses.csv", dir.file("b/virus_data.csv"));
    // B asks a novice to cut every virus of stage 1.
    std::string stages = TempFolder::read(kFixtures + "stages.csv");
    const std::string row1 = "1,60,30,40,50,60,", harder = "1,60,60,60,60,60,";
    // Must hold before the replace below, which would throw if the row weren't found.
    ASSERT_NE(stages.find(row1), std::string::npos);
    stages.replace(stages.find(row1), row1.size(), harder);
    dir.write("b/stage_data.csv", stages);

    balance::RunOptions o = FixtureRun(2, 3, 40, {"novice"});
    // The two sides replace the single one from FixtureRun. A lambda does both loads so that a
    // failure of either stops the test before any plays are run.
    ASSERT_TRUE([&] {
        std::string error;
        o.sides.assign(2, {});
        return balance::TablesInFolder(dir.file("a"), o.sides[0], error) &&
               balance::TablesInFolder(dir.file("b"), o.sides[1], error);
    }());
    std::string error;
    const auto runs = balance::RunAll(o, error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_EQ(runs.size(), 2u);
    // Same plays on both sides: the seeds of every run match.
    for (size_t i = 0; i < runs[0].size(); ++i) EXPECT_EQ(runs[0][i].seed, runs[1][i].seed);
    const auto ta = balance::ReadTables(o.sides[0]), tb = balance::ReadTables(o.sides[1]);
    const auto changes =
        balance::Compare(balance::Summarise(runs[0], ta, {"novice"}), balance::Summarise(runs[1], tb, {"novice"}));
    std::vector<std::string> real;
    for (auto& c : changes)
        if (c.real) real.push_back(std::to_string(c.stage) + " " + balance::MeasureName(c.measure));
    // One change counts as real: the win rate of stage 1. The other stages have the same rows and
    // the same seeds on both sides.
    EXPECT_EQ(real, std::vector<std::string>{"1 win"}) << testing::PrintToString(real);

    std::string out;
    // The same comparison through the program, with the same level, runs and seed as above.
    ASSERT_EQ(RunTool("--compare '" + dir.file("a") + "' '" + dir.file("b") +
                          "' --levels novice --runs 40 --seed 2 "
                          "--no-plots --out '" +
                          dir.file("cmp") + "'",
                      out),
              0)
        << out;
    EXPECT_NE(out.find("- Stage 1: novice wins"), std::string::npos) << out;
    for (const char* f : {"cmp/index.html", "cmp/a/index.html", "cmp/b/stage-1.html"})
        EXPECT_TRUE(std::filesystem::exists(dir.file(f))) << f;
    EXPECT_NE(TempFolder::read(dir.file("cmp/index.html")).find(tb.stagesFile.sha256), std::string::npos);
}

// The shipped tables at the default settings: two seeds find the same, and nothing
// against the shipped targets (a stage out of its band would be a finding).
TEST(QuelloraBalance, ShippedTablesMeetTheirTargetsWhateverTheSeed) {
    // Some twenty thousand plays: the plain build's lane judges the tables, the sanitizers'
    // lanes look for memory faults, which the smaller runs above already walk through.
    if (kSanitized) GTEST_SKIP() << "a judgement of the tables, made in the plain build";
    const std::vector<std::string> levels = {"novice", "casual", "expert"};
    std::vector<std::string> known;
    // The target parser refuses level names it isn't told about, so it gets each known skill and
    // not just the three played here.
    for (const auto& s : autoplay::SkillLevels()) known.push_back(s.name);
    balance::TargetSet targets;
    std::string error;
    ASSERT_TRUE(balance::LoadTargets("", known, targets, error)) << error;
    const auto tables = balance::ReadTables({});
    std::vector<std::vector<std::string>> keys;
    for (uint32_t seed : {1u, 2u}) {
        balance::RunOptions o;
        for (const auto& st : tables.stages) o.stages.push_back(st.id);
        for (const auto& l : levels) o.levels.push_back(*autoplay::FindSkill(l));
        o.seed = seed;
        // Half the hardware threads, held between 2 and 4: 6 threads give 3 workers and 16 give 4.
        // hardware_concurrency may return 0 when it can't tell, and that becomes 2.
        o.workers = static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 2, 2u, 4u));
        // Asks for more plays while a target is still too close to call. The rule is passed level
        // indexes, so `levels` must be in the order o.levels was filled in.
        o.rule.undecided = balance::UndecidedAgainst(targets, levels);
        const auto runs = balance::RunAll(o, error);
        ASSERT_TRUE(error.empty()) << error;
        const auto summary = balance::Summarise(runs.at(0), tables, levels);
        const auto judged = balance::Judge(summary, runs.at(0), tables, targets);
        std::string texts;
        for (const auto& f : judged.findings) texts += f.text + "\n";
        for (const auto& u : judged.undecided) texts += "too close to call: " + u + "\n";
        // Just findings whose key starts with "target:" fail the test here. Others, such as a
        // stage easier than the one before, are allowed, but must agree between the seeds below.
        for (const auto& f : judged.findings)
            EXPECT_NE(f.key.rfind("target:", 0), 0u) << "seed " << seed << ": " << f.text;
        EXPECT_TRUE(judged.undecided.empty()) << "seed " << seed << ":\n" << texts;
        keys.push_back(Keys(judged));
    }
    // The keys are sorted and hold no measured rates, so two seeds can agree although their
    // percentages differ.
    EXPECT_EQ(keys[0], keys[1]);
}
