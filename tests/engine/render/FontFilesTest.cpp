/*
 * Runs FontFiles::Find against the fonts really installed on the machine, checking both the faces
 * it returns and what it logs. The results therefore depend on Comfortaa and DejaVu Sans being
 * present.
 */
#include "engine/render/FontFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/io/Log.h"

using namespace engine;

// The build machine has the rounded faces and DejaVu (scripts/common.sh installs them).
TEST(FontFiles, TakesTheFirstInstalledFamilyAndSaysWhichFace) {
    LogCapture log;
    const FontFiles f = FontFiles::Find();
    ASSERT_FALSE(f.regular.empty());
    EXPECT_TRUE(std::filesystem::exists(f.regular)) << f.regular;
    // Searching back from position 0 can match only at the very start, so a name with Comfortaa
    // further in gives npos and fails.
    EXPECT_EQ(f.name.rfind("Comfortaa", 0), 0u) << f.name;
    EXPECT_NE(f.bold, f.regular) << "Comfortaa has a bold face";
    EXPECT_TRUE(log.contains("Text: " + f.name + " (" + f.regular + "), bold Comfortaa Bold"));
}

TEST(FontFiles, FallsBackByFamilyThenToTheSystemsSansFace) {
    LogCapture log;
    const FontFiles dejavu = FontFiles::Find({{"No Such Face Anywhere", 80}, {"DejaVu Sans", 80}});
    EXPECT_EQ(dejavu.name, "DejaVu Sans Book");
    EXPECT_NE(dejavu.bold.find("Bold"), std::string::npos) << dejavu.bold;
    EXPECT_EQ(log.count(LogLevel::Error,
                        "Text: none of No Such Face Anywhere is installed; the system's sans face stands in"),
              0);

    // Shares the log with the call above: the count goes from 0 to 1, so the error comes from this
    // call alone.
    const FontFiles any = FontFiles::Find({{"No Such Face Anywhere", 80}});
    EXPECT_FALSE(any.regular.empty());
    EXPECT_TRUE(std::filesystem::exists(any.regular)) << any.regular;
    EXPECT_EQ(log.count(LogLevel::Error,
                        "Text: none of No Such Face Anywhere is installed; the system's sans face stands in"),
              1);
}
