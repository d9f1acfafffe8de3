/*
 * Checks that built-in text tables are found by their whole name, with or without the extension,
 * and by nothing less or more.
 */
#include <gtest/gtest.h>

#include "engine/io/Resources.h"

TEST(Resources, FindsBuiltInTextByNameWithOrWithoutExtension) {
    const auto byStem = engine::Resources::LoadText("stage_data");
    const auto byFile = engine::Resources::LoadText("stage_data.csv");
    ASSERT_TRUE(byStem.has_value());
    ASSERT_TRUE(byFile.has_value());
    EXPECT_EQ(*byStem, *byFile);
    EXPECT_EQ(byStem->rfind("stage_id,", 0), 0u);
    ASSERT_TRUE(engine::Resources::LoadText("gameplay_testing_config").has_value());
}

TEST(Resources, UnknownOrPartialNamesGiveNone) {
    // Covers an unknown name, a mere prefix, a trailing dot, an extra extension and an empty name.
    for (const char* name : {"no_such_table", "stage", "stage_data.", "stage_data.csv.bak", ""})
        EXPECT_FALSE(engine::Resources::LoadText(name).has_value()) << name;
}
