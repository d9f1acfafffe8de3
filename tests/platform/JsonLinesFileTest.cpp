/*
 * Checks that the JSON lines file stays within its size by dropping old lines, and that Append
 * returns false for a path that is not a regular file. Both outcomes also leave a log line, which
 * the tests capture and check.
 */
#include "platform/JsonLinesFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "common/TempFolder.h"
#include "engine/io/Files.h"
#include "engine/io/LogCapture.h"

using platform::JsonLinesFile;
using testing_support::TempFolder;

TEST(JsonLinesFile, KeepsToItsBoundByDroppingTheOldestWholeLines) {
    engine::Log::SetEchoToStderr(false);
    TempFolder dir;
    const std::string path = dir.file("crash_reports.jsonl");
    JsonLinesFile file(path, 1000);
    engine::LogCapture log;
    // A line such as {"n":99,"time":"t"} takes 20 bytes with its newline, so about 50 fit in 1000
    // and a hundred appends must force cuts.
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(file.Append({{"n", i}, {"time", "t"}}));
    const auto lines = engine::Files::SplitLines(TempFolder::read(path));
    EXPECT_LE(std::filesystem::file_size(path), 1000u);
    ASSERT_GE(lines.size(), 2u);
    // The newest lines, each whole, in order, up to the last one written.
    EXPECT_EQ(lines.back(), R"({"n":99,"time":"t"})");
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(nlohmann::json::parse(lines[i])["n"], 100 - static_cast<int>(lines.size()) + static_cast<int>(i));
    EXPECT_GE(log.countContaining("oldest line(s) were dropped"), 1);
    EXPECT_LE(log.countContaining("oldest line(s) were dropped"), 100 / 10) << "a cut leaves room for more lines";
    EXPECT_EQ(JsonLinesFile::kMaxBytes, 1u << 20);
}

TEST(JsonLinesFile, AddsOnlyToARegularFileOfItsOwn) {
    engine::Log::SetEchoToStderr(false);
    TempFolder dir;
    const std::string precious = dir.write("precious.txt", "the player's");
    // Following the link would append to the file it points at, which must keep its text.
    std::filesystem::create_symlink(precious, dir.file("linked.jsonl"));
    // Opening a pipe for writing normally blocks until a reader appears, so Append has to refuse
    // it without waiting.
    ASSERT_EQ(::mkfifo(dir.file("pipe.jsonl").c_str(), 0600), 0);
    for (const char* name : {"linked.jsonl", "pipe.jsonl"}) {
        SCOPED_TRACE(name);
        engine::LogCapture log;
        JsonLinesFile file(dir.file(name));
        EXPECT_FALSE(file.Append({{"event", "unclean_exit"}}));
        EXPECT_TRUE(log.contains("could not be written"));
    }
    EXPECT_EQ(TempFolder::read(precious), "the player's");
}
