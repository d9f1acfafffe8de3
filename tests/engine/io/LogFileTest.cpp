/*
 * Runs the file side of Log in a fresh folder for each fixture test: opening, line format,
 * rotation, appending and the closing error message. Log keeps one open file and one echo setting
 * for the whole process, so the fixture resets both after each test. The last test only works out
 * the default folder from the environment and opens nothing.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "common/TempFolder.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Opens the log file in a folder of its own, with stderr quiet; closes it again.
class LogFile : public ::testing::Test {
protected:
    void SetUp() override { Log::SetEchoToStderr(false); }
    // Runs even when an ASSERT ends the test early, and before dir is destroyed, so the log is
    // closed while its folder still exists.
    void TearDown() override {
        Log::CloseFile();
        Log::SetEchoToStderr(true);
    }
    std::string read(const std::string& name) const { return testing_support::TempFolder::read(dir.file(name)); }
    testing_support::TempFolder dir;
};

class EnvVar {
public:
    // A null value unsets the variable for this object's lifetime. Only the name's pointer is
    // kept, so the name must outlive the object, as a string literal does.
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // had_ tells a variable that was empty from one that was unset; old_ is empty in both cases.
    ~EnvVar() { had_ ? ::setenv(name_, old_.c_str(), 1) : ::unsetenv(name_); }
    EnvVar(const EnvVar&) = delete;  // restores the variable once
    EnvVar& operator=(const EnvVar&) = delete;

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

}  // namespace

TEST_F(LogFile, LinesGoToTheFileWithTheirTimeAfterTheRunsHeader) {
    const std::string folder = dir.file("state/quellora");
    ASSERT_TRUE(Log::OpenFile(folder, "quellora 9.9 started"));
    EXPECT_EQ(Log::FilePath(), folder + "/quellora.log");
    Log::Info("Screen: MainMenu");
    Log::Error("Art: can't read x.svg");
    const std::string text = read("state/quellora/quellora.log");
    const std::string stamp = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3})";
    // The run's header is the first line and alone carries the UTC offset; the lines after it have
    // just the local stamp and a level.
    EXPECT_TRUE(std::regex_search(text, std::regex("^" + stamp + " [+-]\\d{4} quellora 9.9 started\n"))) << text;
    EXPECT_TRUE(std::regex_search(text, std::regex("\n" + stamp + R"( \[info\]  Screen: MainMenu\n)"))) << text;
    EXPECT_TRUE(std::regex_search(text, std::regex("\n" + stamp + R"( \[error\] Art: can't read x\.svg\n$)"))) << text;
    // Only the player may read what the game logged, and enter the folder.
    struct stat st {};
    ASSERT_EQ(::stat(Log::FilePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    Log::CloseFile();
    EXPECT_EQ(Log::FilePath(), "");
    Log::Info("after closing");
    EXPECT_EQ(read("state/quellora/quellora.log").find("after closing"), std::string::npos);
}

TEST_F(LogFile, RotatesIntoAFewFilesOfBoundedSize) {
    const long maxBytes = 400;
    // The last argument is how many older files are kept: with 2, .1 and .2 appear and .3 must
    // not. Sixty lines of over 20 bytes far exceed the 1200 bytes three files can hold, so the
    // oldest lines are dropped.
    ASSERT_TRUE(Log::OpenFile(dir.path(), "run 1", maxBytes, 2));
    for (int i = 0; i < 60; ++i) Log::Info("line " + std::to_string(i) + " of the first run");
    EXPECT_TRUE(fs::exists(dir.file("quellora.log.1")));
    EXPECT_TRUE(fs::exists(dir.file("quellora.log.2")));
    EXPECT_FALSE(fs::exists(dir.file("quellora.log.3")));
    for (const char* f : {"quellora.log", "quellora.log.1", "quellora.log.2"})
        EXPECT_LE(fs::file_size(dir.file(f)), static_cast<uintmax_t>(maxBytes)) << f;
    // Newest in the file, the one before in .1, and nothing lost between them.
    EXPECT_NE(read("quellora.log").find("line 59 of"), std::string::npos);
    const std::string older = read("quellora.log.1");
    // Finds the last line number in .1; the + 5 skips "line " and atoi stops at the next space. If
    // .1 ends with line n, the current file must hold n + 1, so no line was lost at the rotation.
    const auto lastOlder = older.rfind("line ");
    ASSERT_NE(lastOlder, std::string::npos);
    const int n = std::atoi(older.c_str() + lastOlder + 5);
    EXPECT_NE(read("quellora.log").find("line " + std::to_string(n + 1) + " of"), std::string::npos) << older;
}

TEST_F(LogFile, ANewRunAppendsAndStartsAFreshFileWhenTheOldOneIsFull) {
    ASSERT_TRUE(Log::OpenFile(dir.path(), "run 1", 1000, 3));
    Log::Info("from the first run");
    // Opening again without closing acts as the next run. The first file is far below 1000 bytes,
    // so it is added to and no .1 appears.
    ASSERT_TRUE(Log::OpenFile(dir.path(), "run 2", 1000, 3));
    Log::Info("from the second run");
    const std::string both = read("quellora.log");
    EXPECT_LT(both.find("from the first run"), both.find("run 2"));
    EXPECT_NE(both.find("\n\n"), std::string::npos) << "runs are set apart by a blank line";
    EXPECT_FALSE(fs::exists(dir.file("quellora.log.1")));

    // 1000 characters and a newline make 1001 bytes, over the limit, so opening must rotate the
    // file before writing the header.
    dir.write("quellora.log", std::string(1000, 'x') + "\n");
    ASSERT_TRUE(Log::OpenFile(dir.path(), "run 3", 1000, 3));
    EXPECT_EQ(read("quellora.log.1").size(), 1001u);
    // The header's text starts after a 23-character stamp, a space, a 5-character offset and a
    // space: 23 + 1 + 5 + 1 = 30. A leading blank line would shift it.
    EXPECT_EQ(read("quellora.log").find("run 3"), 30u) << "the header opens the fresh file";
}

TEST_F(LogFile, AFolderThatCantBeMadeLeavesTheLogOnStderrOnly) {
    dir.write("taken", "a file, not a folder");
    EXPECT_FALSE(Log::OpenFile(dir.file("taken")));
    EXPECT_EQ(Log::FilePath(), "");
    Log::Info("still logged");  // must not crash or write anywhere
}

TEST_F(LogFile, ARunEndingOnAnErrorSaysWhereTheLogIs) {
    // The fixture has turned the echo off, yet the message must reach stderr, and once only. With
    // no file open there is no second line about where the log is.
    testing::internal::CaptureStderr();
    Log::EndOnError("no display to open the game window on");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "quellora: no display to open the game window on\n");

    ASSERT_TRUE(Log::OpenFile(dir.path()));
    testing::internal::CaptureStderr();
    Log::EndOnError("the art folder /nowhere does not exist");
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        "quellora: the art folder /nowhere does not exist\nquellora: the log is in " + dir.file("quellora.log") + "\n");
    EXPECT_NE(read("quellora.log").find(" [error] the art folder /nowhere does not exist\n"), std::string::npos);
}

TEST(LogFolder, FollowsXdgStateHomeThenHome) {
    struct Case {
        const char* state;
        const char* home;
        const char* expected;
    };
    // A relative XDG_STATE_HOME is ignored, as the XDG rules ask, and an empty one counts as
    // unset. With neither variable the result is empty rather than a path under the root.
    const Case cases[] = {
        {"/tmp/st", "/home/p", "/tmp/st/quellora"},
        {"relative/ignored", "/home/p", "/home/p/.local/state/quellora"},
        {"", "/home/p", "/home/p/.local/state/quellora"},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        // Both are restored at the end of each pass, so no case sees the previous one's values.
        EnvVar state("XDG_STATE_HOME", c.state), home("HOME", c.home);
        EXPECT_EQ(Log::DefaultFolder(), c.expected) << (c.state ? c.state : "(unset)");
    }
}
