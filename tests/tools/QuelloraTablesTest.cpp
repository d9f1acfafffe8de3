/*
 * Runs the built table checker as a separate process and judges it by its exit status and printed
 * report. The tests pin three statuses: 0 for tables that pass, 1 for tables with problems and 2
 * for a bad command line. runTool starts the program and returns both parts in a Result, and tests
 * that need broken tables write them to a temporary folder first.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "common/TempFolder.h"

namespace {
struct Result {
    // Stays -1 when the tool is missing or can't be started, a value that matches none of the
    // statuses the tests ask for.
    int status = -1;
    std::string output;
};

// Runs the built tool with fixed arguments that the test controls.
Result runTool(const std::string& args) {
    const std::string tool = std::string(QUELLORA_BINARY_DIR) + "/quellora-tables";
    Result r;
    // Checked first so that a forgotten build shows up as a message naming the target, instead of
    // a shell error.
    if (!std::filesystem::exists(tool)) {
        r.output = "missing " + tool + " (build the quellora-tables target)";
        return r;
    }
    // stderr is joined to stdout, so the tests find a message whichever stream it was written to.
    FILE* p = ::popen(("'" + tool + "' " + args + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) r.output += buf;
    const int raw = ::pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}
}  // namespace

TEST(QuelloraTables, BuiltInTablesPass) {
    const Result r = runTool("check");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("tables ok"), std::string::npos) << r.output;
}

TEST(QuelloraTables, BrokenStageTableFailsWithLineNumbers) {
    testing_support::TempFolder dir;
    const std::string stages =
        dir.write("stages.csv",
                  "stage_id,max_point,point_pass_level,point_one_star,point_2_star,point_3_star,1,12\n"
                  "1,10,5,6,8,10,1,2\n"
                  "2,10,5,6,8,10,0,0\n");
    const Result r = runTool("check --stages '" + stages + "'");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("stages.csv:2: virus id 12 is not in the virus table"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("stages.csv:3: stage 2 releases no virus"), std::string::npos) << r.output;
}

TEST(QuelloraTables, BadCommandLinesAreUsageErrors) {
    struct Case {
        const char* args;
        const char* says;
    };
    // An option without its value must not take the next option as its file.
    for (const Case& c : {Case{"check --nope x", "--nope"}, Case{"check --stages --json", "--stages"},
                          Case{"check --viruses", "--viruses"}, Case{"", "subcommand"}}) {
        const Result r = runTool(c.args);
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find("usage:"), std::string::npos) << c.args << "\n" << r.output;
    }
    // Asking for help is not an error, so it ends with 0, unlike the cases above.
    const Result help = runTool("check --help");
    EXPECT_EQ(help.status, 0) << help.output;
    EXPECT_NE(help.output.find("--json"), std::string::npos) << help.output;
}

TEST(QuelloraTables, SpreadsheetExportIsNamedOnTheFirstLineOfAShortReport) {
    const std::string file =
        std::string(QUELLORA_SOURCE_DIR) + "/tests/tools/fixtures/spreadsheet/stages_quoted_text.csv";
    const Result r = runTool("check --stages '" + file + "'");
    EXPECT_EQ(r.status, 1) << r.output;
    // A match at position 0 means the report opens with the cause. The limit of 8 lines below then
    // makes sure the quoting is not reported again for each row.
    EXPECT_EQ(r.output.rfind(file + ":1: export: text cells are wrapped in double quotes", 0), 0u) << r.output;
    EXPECT_LE(std::count(r.output.begin(), r.output.end(), '\n'), 8) << r.output;

    const Result json = runTool("check --json --stages '" + file + "'");
    EXPECT_EQ(json.status, 1) << json.output;
    // Parsing with exceptions off turns bad JSON into a value that is not an object, so the
    // assertion stops the test and prints the output before at() is reached.
    const auto j = nlohmann::json::parse(json.output, nullptr, false);
    ASSERT_TRUE(j.is_object()) << json.output;
    EXPECT_EQ(j.at("findings").at(0).at("level"), "export");
}

TEST(QuelloraTables, HostileTablesEndInAReportNotASignal) {
    testing_support::TempFolder dir;
    std::string junk(4096, '\0');
    // A fixed pattern, so a failure repeats. 251 is prime and doesn't divide 7919, so each stretch
    // of 251 bytes holds every value from 0 to 250, among them zero bytes, line ends, commas and
    // quotes.
    for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>((i * 7919) % 251);
    const std::string stages =
        dir.write("stages.csv",
                  "stage_id,max_point,point_pass_level,point_one_star,point_2_star,point_3_star,1,1\n"
                  "2147483647,1,1,1,1,1,2147483647,2147483647\n"
                  "-2147483648,1,1,1,1,1,-2147483648,-2147483648\n" +
                      junk + "\n");
    // The virus table repeats id 1 and uses numbers close to the limit of a float, so sums or
    // products of them can overflow to infinity.
    const std::string viruses = dir.write("viruses.csv", "id,score,damage\n1,-1e30,3e38\n1,1e38,-1e38\n" + junk);
    const Result r = runTool("check --stages '" + stages + "' --viruses '" + viruses + "'");
    // Status 1 shows that the tool finished its check; a crash would end in a different status.
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("a stage releases at most 10000"), std::string::npos) << r.output;
}
