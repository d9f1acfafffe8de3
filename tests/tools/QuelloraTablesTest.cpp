#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <filesystem>

#include "common/TempFolder.h"

namespace {
struct Result {
    int status = -1;
    std::string output;
};

// Runs the built tool with fixed arguments that the test controls.
Result runTool(const std::string& args) {
    const std::string tool = std::string(QUELLORA_BINARY_DIR) + "/quellora-tables";
    Result r;
    if (!std::filesystem::exists(tool)) {
        r.output = "missing " + tool + " (build the quellora-tables target)";
        return r;
    }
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

TEST(QuelloraTables, UnknownOptionIsAUsageError) {
    const Result r = runTool("check --nope x");
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("usage:"), std::string::npos) << r.output;
}
