/*
 * Checks the table checker, which reads the virus, stage and config files and returns findings
 * with a source, line ranges and a message. Each test writes small faulty files to a temporary
 * folder, runs CheckTables on their paths and looks for findings by file ending, line and part of
 * the message. The checker has to see the rows just as the game's own parser does, and to keep its
 * output short however bad the table is. The full report is attached to the expectations, so a
 * failure shows what was found instead.
 */
#include <gtest/gtest.h>

#include "common/TempFolder.h"
#include "data/TableChecker.h"

using namespace Quellora;
using testing_support::TempFolder;

namespace {
std::string report(const std::vector<TableIssue>& issues) {
    std::string out;
    for (const auto& i : issues) out += FormatIssue(i) + "\n";
    return out;
}
// Whether an issue of a file ending in `file` at `line` contains `fragment`.
bool has(const std::vector<TableIssue>& issues, const std::string& file, int line, const std::string& fragment) {
    for (const auto& i : issues)
        if (i.source.size() >= file.size() && i.source.compare(i.source.size() - file.size(), file.size(), file) == 0 &&
            i.OnLine(line) && i.message.find(fragment) != std::string::npos)
            return true;
    return false;
}
// Two faultless kinds worth 10 points each; the best-score test below relies on those scores.
const char* kViruses =
    "id,name,damage,score,speed,fixed_speed,multiple_stage_speed,dropping_type,killed_effect\n"
    "1,A,0.3,10,1,0,1,free_fall,none\n"
    "2,B,0.3,10,1,0,1,like_a_wind,none\n";

// The stage table under test beside the clean virus table, in a fresh folder.
struct TableFiles {
    TempFolder dir;
    TableCheckInput in;
    explicit TableFiles(const std::string& stages) {
        // The config path is left unset, so a test that wants a config finding sets it itself.
        in.virusesPath = dir.write("v.csv", kViruses);
        in.stagesPath = dir.write("s.csv", stages);
    }
};
}  // namespace

TEST(TableChecker, BuiltInTablesAreClean) {
    const auto issues = CheckTables({});
    EXPECT_TRUE(issues.empty()) << report(issues);
}

TEST(TableChecker, ReportsWhatWouldBreakPlayWithLineNumbers) {
    TempFolder dir;
    TableCheckInput in;
    in.virusesPath =
        dir.write("v.csv",
                  "id,name,damage,score,speed,fixed_speed,multiple_stage_speed,dropping_type,killed_effect\n"
                  "1,A,0.3,10,1,0,1,free_fall,none\n"
                  "2,B,0.3,ten,1,0,1,Free_Fall,boom\n"
                  "1,C,0.3,10,1,0,1,fall_zig_zag,none\n");
    in.stagesPath = dir.write("s.csv",
                              "stage_id,max_point,point_pass_level,point_1_star,point_2_star,point_3_star,1,2,9\r\n"
                              "1,40,10,20,30,40,2,1,0\r\n"
                              "\r\n"
                              "2,40,30,20,10,5,0,0,0\r\n"
                              "3,40,10,20,30,40,1,1,2\r\n"
                              "3,40,10,20,30,x,1,1,0,7\r\n");
    in.configPath = dir.write("c.json", R"({"droppingTypeRate":{"gravity_rate":-1}})");
    const auto issues = CheckTables(in);
    const std::string text = report(issues);
    EXPECT_TRUE(has(issues, "v.csv", 3, "score \"ten\"")) << text;
    EXPECT_TRUE(has(issues, "v.csv", 3, "unknown movement \"Free_Fall\"")) << text;
    EXPECT_TRUE(has(issues, "v.csv", 3, "unknown effect \"boom\"")) << text;
    EXPECT_TRUE(has(issues, "v.csv", 4, "duplicate virus id 1")) << text;
    EXPECT_TRUE(has(issues, "s.csv", 1, "unknown column \"point_1_star\"")) << text;
    // The misspelt heading is reported twice over, as an unknown column with a suggestion and as a
    // missing one.
    EXPECT_TRUE(has(issues, "s.csv", 1, "did you mean \"point_one_star\"")) << text;
    EXPECT_TRUE(has(issues, "s.csv", 1, "missing column \"point_one_star\"")) << text;
    EXPECT_TRUE(has(issues, "s.csv", 4, "releases no virus")) << text;
    EXPECT_TRUE(has(issues, "s.csv", 4, "star marks out of order")) << text;
    EXPECT_TRUE(has(issues, "s.csv", 5, "virus id 9 is not in the virus table")) << text;
    EXPECT_TRUE(has(issues, "s.csv", 6, "duplicate stage_id 3")) << text;
    EXPECT_TRUE(has(issues, "s.csv", 6, "point_3_star \"x\"")) << text;
    EXPECT_TRUE(has(issues, "s.csv", 6, "the extra fields are ignored")) << text;
    EXPECT_TRUE(has(issues, "json", 0, "gravity_rate\" is negative")) << text;
    EXPECT_TRUE(has(issues, "json", 0, "fade_in_duration_rate\" is missing")) << text;
    EXPECT_FALSE(has(issues, "s.csv", 3, "")) << text;  // a blank line is not a row
    // Without a one-star column every mark reads 0, so stage 1 is out of order too.
    EXPECT_TRUE(has(issues, "s.csv", 2, "star marks out of order: pass 10, 1 star 0")) << text;
}

TEST(TableChecker, MissingFilesAndGapsAreReported) {
    TableFiles t(
        "stage_id,max_point,point_pass_level,point_one_star,point_2_star,point_3_star,1\n"
        "1,10,5,6,8,10,1\n"
        "3,10,5,6,8,10,1\n");
    t.in.configPath = t.dir.file("absent.json");
    const auto issues = CheckTables(t.in);
    EXPECT_TRUE(has(issues, "s.csv", 0, "stage 2 is missing")) << report(issues);
    EXPECT_TRUE(has(issues, "json", 0, "file not found")) << report(issues);
    // The exact count shows that the two faults bring no further findings with them.
    EXPECT_EQ(issues.size(), 2u) << report(issues);
}

TEST(TableChecker, ThreeStarsAboveTheBestScoreIsReported) {
    TableFiles t(
        "stage_id,max_point,point_pass_level,point_one_star,point_2_star,point_3_star,1,2\n"
        "1,30,5,6,8,31,2,1\n");
    // Two of virus 1 and one of virus 2 at 10 points each can give 30, so a three-star mark of 31
    // is out of reach by one point.
    const auto issues = CheckTables(t.in);
    ASSERT_EQ(issues.size(), 1u) << report(issues);
    EXPECT_TRUE(has(issues, "s.csv", 2, "above the best possible score 30")) << report(issues);
}

TEST(TableChecker, JudgesTheRowsAsTheGameReadsThem) {
    // The tab vanishes before the split, so the game reads a column for virus 12, not 1 and 2.
    TableFiles t(
        "stage_id,max_point,point_pass_level,point_one_star,point_2_star,point_3_star,1\t2\n"
        "\n"
        "1,10,5,6,8,10,3\n");
    const auto issues = CheckTables(t.in);
    EXPECT_TRUE(has(issues, "s.csv", 3, "virus id 12 is not in the virus table")) << report(issues);
    // Checker and game must also agree on the number of rows, with the blank line left out by
    // both.
    EXPECT_FALSE(has(issues, "s.csv", 0, "rows but the game reads")) << report(issues);
}

TEST(TableChecker, ReportsWhatTheGameWouldRefuseAndStaysSmall) {
    TempFolder dir;
    TableCheckInput in;
    in.virusesPath =
        dir.write("v.csv",
                  "id,name,damage,score,speed,fixed_speed,multiple_stage_speed,dropping_type,killed_effect\n"
                  "1,A,0.3,10,1,0,1,free_fall,none\n"
                  "2,B,0.3,-1e30,1,0,1,free_fall,none\n");
    // The ids are far apart on purpose, up to the ends of the 32-bit range. A checker that walked
    // through the missing stages one at a time, or added 1 to the largest id, would run for ages
    // or overflow.
    in.stagesPath = dir.write("s.csv",
                              "stage_id,max_point,point_pass_level,point_one_star,point_2_star,point_3_star,1,2\n"
                              "1,10,1,2,3,4,1000000000,1\n"
                              "2,10,1,2,3,4,2,99999999999\n"
                              "3000000,10,1,2,3,4,1,1\n"
                              "-2147483648,10,1,2,3,4,1,1\n"
                              "2147483647,10,1,2,3,4,1,1\n");
    in.configPath =
        dir.write("c.json", R"({"droppingTypeRate":{"gravity_rate":3000000000,"fade_in_duration_rate":1}})");
    const auto issues = CheckTables(in);
    const std::string text = report(issues);
    EXPECT_TRUE(has(issues, "v.csv", 3, "score \"-1e30\" is beyond the 100000")) << text;
    EXPECT_TRUE(
        has(issues, "s.csv", 2, "stage 1 asks for 1000000000 viruses of kind 1; a stage releases at most 10000"))
        << text;
    EXPECT_TRUE(has(issues, "s.csv", 3, "2 \"99999999999\" is outside the 32-bit range")) << text;
    EXPECT_TRUE(has(issues, "s.csv", 5, "stage_id -2147483648 is never played")) << text;
    // The ids that can be played are 1, 2, 3000000 and 2147483647, so each hole between them is
    // one finding with its first and last stage.
    EXPECT_TRUE(has(issues, "s.csv", 0, "stages 3 to 2999999 are missing")) << text;
    EXPECT_TRUE(has(issues, "s.csv", 0, "stages 3000001 to 2147483646 are missing")) << text;
    EXPECT_TRUE(has(issues, "json", 0, "\"gravity_rate\" 3000000000 is outside the 32-bit range")) << text;
    // Millions of stages are missing, yet the report must stay short enough to read.
    EXPECT_LT(issues.size(), 20u) << text;
}

TEST(TableChecker, OneCauseOnManyLinesIsOneFindingWithRanges) {
    std::string stages = "stage_id,max_point,point_pass_level,point_one_star,point_2_star,point_3_star,1\n";
    for (int s = 1; s <= 40; ++s) stages += std::to_string(s) + "," + (s == 20 ? "10" : "x") + ",1,2,3,4,1\n";
    TableFiles t(stages);
    const auto issues = CheckTables(t.in);
    ASSERT_EQ(issues.size(), 1u) << report(issues);
    const TableIssue& i = issues[0];
    EXPECT_EQ(i.count, 39u);
    ASSERT_EQ(i.lines.size(), 2u);
    EXPECT_EQ(i.lines[0].first, 2);
    EXPECT_EQ(i.lines[0].last, 20);
    EXPECT_EQ(i.lines[1].first, 22);
    EXPECT_EQ(i.lines[1].last, 41);
    // The text is cut at the file name because the folder before it changes with each run.
    EXPECT_EQ(FormatIssue(i).substr(FormatIssue(i).find("s.csv")),
              "s.csv:2-20,22-41: max_point \"x\" is not an integer (reads 0)");
}
