/*
 * Lays out a temporary folder with one entry for each state an art folder can be in, then checks
 * the exact text ArtFolderProblem returns for it; an empty string means the folder is usable.
 */
#include "engine/render/ArtFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/TempFolder.h"

using namespace engine;

TEST(ArtFolder, NamesWhatIsWrongWithTheFolder) {
    testing_support::TempFolder root;
    std::filesystem::create_directories(root.file("empty"));
    // A plain file: its path exists, so it must get a different message from "missing", which is
    // deliberately never created.
    root.write("a-file", "");
    // A manifest that can't be read, even by root: it is a folder.
    std::filesystem::create_directories(root.file("unreadable/manifest.json"));
    std::filesystem::create_directories(root.file("good"));
    // A manifest that lists no drawings still counts as good.
    root.write("good/manifest.json", "{\"drawings\": {}}");
    struct Case {
        const char* folder;
        std::string expected;
    };
    const Case cases[] = {
        {"missing", "the art folder " + root.file("missing") + " does not exist"},
        {"a-file", root.file("a-file") + " is not a folder of drawings"},
        {"empty", "the art folder " + root.file("empty") + " has no manifest.json naming its drawings"},
        {"unreadable", root.file("unreadable/manifest.json") + " can't be read (Is a directory)"},
        {"good", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ArtFolderProblem(root.file(c.folder)), c.expected) << c.folder;
}
