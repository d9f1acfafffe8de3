// The operator's commands as an operator types them, on one data folder.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>

#include "common/ChildProcess.h"
#include "common/TempFolder.h"

namespace server_tests {

namespace {

// Both folders are macros supplied by the build, so the tests do not depend on the directory they
// are started from.
const std::string kBinary = std::string(QUELLORA_BINARY_DIR) + "/quellora-server";
const std::string kResources = std::string(QUELLORA_SOURCE_DIR) + "/resources";

// A status of -1 means the process could not be started; the output then holds the reason.
struct Outcome {
    int status;
    std::string output;
};

// Runs with the same folder share one data directory, so a command sees what earlier ones left
// there.
Outcome run(testing_support::TempFolder& folder, std::vector<std::string> args) {
    // The options go in front of the caller's arguments, so these may begin with further options,
    // such as --db, before the command.
    args.insert(args.begin(), {kBinary, "--data", folder.file("data")});
    // Static, so the number keeps rising and no run reuses the log name of another.
    static int n = 0;
    testing_support::ChildProcess p;
    const std::string log = folder.file("run-" + std::to_string(n++) + ".log");
    if (!p.Start(args, log)) return {-1, "cannot start " + kBinary};
    const int status = p.Wait(60);
    return {status, p.Log()};
}

}  // namespace

// The statuses checked here are 0 for done, 1 for a request refused because of its content or the
// state of the data, and 2 for a missing folder or a database address it does not take.
TEST(ServerCommands, PublishRollbackConfigAndReportFromTheShell) {
    testing_support::TempFolder folder;
    std::filesystem::create_directories(folder.file("broken"));
    // The semicolon-separated table is copied under the name virus_data.csv, the name the error
    // message must report together with the line.
    std::filesystem::copy_file(
        std::string(QUELLORA_SOURCE_DIR) + "/tests/tools/fixtures/spreadsheet/viruses_semicolon.csv",
        folder.file("broken/virus_data.csv"));

    Outcome r = run(folder, {"publish", kResources});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("tables ok"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(" is live"), std::string::npos) << r.output;

    r = run(folder, {"publish", folder.file("broken")});
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("virus_data.csv:1: export: "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("refused: nothing was published"), std::string::npos) << r.output;
    r = run(folder, {"publish", folder.file("nothing-here")});
    EXPECT_EQ(r.status, 2) << r.output;

    // Neither the refused tables nor the missing folder may leave a version behind: the list has
    // one line, and the rollback finds nothing earlier.
    r = run(folder, {"versions"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    r = run(folder, {"rollback"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("no earlier version"), std::string::npos) << r.output;

    // One cohort of 60 percent leaves 40 unassigned, so the configuration is refused.
    folder.write("bad.json", R"({"cohorts":[{"name":"a","percent":60}]})");
    r = run(folder, {"config", "set", folder.file("bad.json")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("add up to 60"), std::string::npos) << r.output;
    folder.write("good.json", R"({"values":{"background_music":"corona_vn"}})");
    EXPECT_EQ(run(folder, {"config", "set", folder.file("good.json")}).status, 0);
    EXPECT_NE(run(folder, {"config", "show"}).output.find("corona_vn"), std::string::npos);

    r = run(folder, {"report", "--out", folder.file("report")});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(std::filesystem::exists(folder.file("report/index.html")));
    EXPECT_EQ(run(folder, {"--db", "mysql://x", "versions"}).status, 2);
}

TEST(ServerCommands, TheTokenComesFromAFileOrTheEnvironmentAndIsNeverLogged) {
    testing_support::TempFolder folder;
    const std::string token = "file-token-5f1c0b2e";
    // The calls below send the token without the line break, so the server has to drop it when
    // reading the file.
    folder.write("token", token + "\n");
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> env;
        std::string token;  // what the operator's calls need; empty: they are off
    };
    // The last case sets the variable to nothing, which switches the operator's calls off instead
    // of accepting an empty token.
    const Case cases[] = {
        {{"--token-file", folder.file("token")}, {}, token},
        {{}, {"QUELLORA_SERVER_TOKEN=env-token-77a1"}, "env-token-77a1"},
        {{}, {"QUELLORA_SERVER_TOKEN="}, ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        // Port 0 lets the system choose a free one; the real number is read from the "listening"
        // line.
        std::vector<std::string> args = {kBinary,  "--data", folder.file("data"), "serve",
                                         "--port", "0",      "--access-log"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        testing_support::ChildProcess p;
        ASSERT_TRUE(p.Start(args, folder.file("serve-" + std::to_string(n++) + ".log"), c.env));
        const std::string port = p.WaitFor("listening on http://127\\.0\\.0\\.1:([0-9]+)");
        ASSERT_FALSE(port.empty()) << p.Log();
        httplib::Client client("127.0.0.1", std::stoi(port));
        const auto with = [&](const std::string& t) {
            return client.Get("/admin/tables", {{"Authorization", "Bearer " + t}})->status;
        };
        // With no token configured any call gets 403; with one configured, a wrong token gets 401.
        if (c.token.empty()) {
            EXPECT_EQ(with("anything"), 403);
        } else {
            EXPECT_EQ(with(c.token), 200);
            // One character too many and one too few: only the whole token may match.
            EXPECT_EQ(with(c.token + "x"), 401);
            EXPECT_EQ(with(c.token.substr(1)), 401);
        }
        // The server must end with status 0 when terminated. Waiting for that also means the log
        // is complete before it is searched.
        p.Terminate();
        EXPECT_EQ(p.Wait(20), 0);
        if (!c.token.empty()) {
            EXPECT_EQ(p.Log().find(c.token), std::string::npos) << p.Log();
        }
        // The access log names the refusal, and nothing of the header.
        EXPECT_NE(p.Log().find(c.token.empty() ? "GET /admin/tables 403" : "GET /admin/tables 401"), std::string::npos)
            << p.Log();
    }
    // An empty token file stops the start with status 2, while an empty variable only turns the
    // operator's calls off.
    folder.write("empty", "");
    testing_support::ChildProcess p;
    ASSERT_TRUE(p.Start({kBinary, "--data", folder.file("data"), "serve", "--token-file", folder.file("empty")},
                        folder.file("empty.log")));
    EXPECT_EQ(p.Wait(20), 2);
    EXPECT_NE(p.Log().find("is empty"), std::string::npos);
}

}  // namespace server_tests
