#include <gtest/gtest.h>

#include <filesystem>

#include "common/TempFolder.h"
#include "engine/io/Files.h"

using engine::Files;
using testing_support::TempFolder;

TEST(Files, ReadLinesEndsLinesAtLfCrAndCrLf) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\n\r\nb\n", {"a", "", "b"}},
        {"\n", {""}},
        {"", {}},
        {"x\ty", {"x\ty"}},
        {"\xEF\xBB\xBFid,name\n1,A", {"id,name", "1,A"}},
    };
    TempFolder dir;
    for (const auto& c : cases) {
        const auto path = dir.write("lines.txt", c.text);
        const auto lines = Files::ReadLines(path);
        ASSERT_TRUE(lines.has_value());
        EXPECT_EQ(*lines, c.lines) << testing::PrintToString(c.text);
    }
    EXPECT_FALSE(Files::ReadLines(dir.file("missing.txt")).has_value());
}

TEST(Files, WriteAllTextReplacesTheFileAndLeavesNoTemporary) {
    TempFolder dir;
    const auto path = dir.file("save.json");
    ASSERT_TRUE(Files::WriteAllText(path, "first"));
    ASSERT_TRUE(Files::WriteAllText(path, "second"));
    EXPECT_EQ(Files::ReadAllText(path), "second");
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
    EXPECT_TRUE(Files::Exists(path));
    EXPECT_FALSE(Files::Exists(dir.path()));  // a folder is not a file
}

TEST(Files, WriteInterruptedBeforeRenameKeepsThePreviousFile) {
    TempFolder dir;
    const auto path = dir.file("save.json");
    ASSERT_TRUE(Files::WriteAllText(path, "old and whole"));
    std::string seenTemp;
    Files::beforeRenameHook = [&](const std::string& temp) {
        seenTemp = temp;
        return false;  // the process "dies" here
    };
    EXPECT_FALSE(Files::WriteAllText(path, "new"));
    Files::beforeRenameHook = nullptr;
    EXPECT_EQ(Files::ReadAllText(path), "old and whole");
    EXPECT_EQ(std::filesystem::path(seenTemp).parent_path(), std::filesystem::path(path).parent_path());
}

TEST(Files, WriteIntoMissingFolderFails) {
    TempFolder dir;
    EXPECT_FALSE(Files::WriteAllText(dir.file("nope/save.json"), "x"));
}

TEST(Files, CombineJoinsWithOneSeparator) {
    EXPECT_EQ(Files::Combine("/data", "a.sav"), "/data/a.sav");
    EXPECT_EQ(Files::Combine("/data/", "a.sav"), "/data/a.sav");
    EXPECT_EQ(Files::Combine("", "a.sav"), "a.sav");
}
