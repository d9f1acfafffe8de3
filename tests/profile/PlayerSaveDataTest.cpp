/*
 * Pins down the JSON form of the player save in both directions: the exact text ToJson writes, a
 * round trip through FromJson, and what FromJson makes of unexpected input. Text that is not a
 * complete JSON object returns false and leaves the target as it was. A readable object returns
 * true even if single values are unusable, and those fields end up at their defaults.
 */
#include <gtest/gtest.h>

#include "profile/PlayerSaveData.h"

using Quellora::PlayerSaveData;

TEST(PlayerSaveData, SerialisesToOneCompactLineInKeyOrder) {
    PlayerSaveData d;
    EXPECT_EQ(d.ToJson(), R"({"stage_id":1,"listOwnSkinId":[]})");
    d.stage_id = 12;
    d.listOwnSkinId = {{3, "01/31/2024 15:05:09"}, {2, "02/01/2024 00:00:00"}};
    EXPECT_EQ(d.ToJson(), R"({"stage_id":12,"listOwnSkinId":[{"skin_id":3,"availableToDate":"01/31/2024 15:05:09"},)"
                          R"({"skin_id":2,"availableToDate":"02/01/2024 00:00:00"}]})");
}

TEST(PlayerSaveData, ReadsBackWhatItWrites) {
    PlayerSaveData d;
    d.stage_id = 7;
    d.listOwnSkinId = {{4, "12/24/2026 10:00:00"}};
    PlayerSaveData back;
    ASSERT_TRUE(PlayerSaveData::FromJson(d.ToJson(), back));
    EXPECT_EQ(back.stage_id, 7);
    ASSERT_EQ(back.listOwnSkinId.size(), 1u);
    EXPECT_EQ(back.listOwnSkinId[0].skin_id, 4);
    EXPECT_EQ(back.listOwnSkinId[0].availableToDate, "12/24/2026 10:00:00");
}

TEST(PlayerSaveData, MissingOrWrongKindKeysKeepDefaults) {
    PlayerSaveData d;
    ASSERT_TRUE(
        PlayerSaveData::FromJson(R"({"listOwnSkinId":[{"skin_id":"5"},7,{"availableToDate":"x"}],"extra":1})", d));
    EXPECT_EQ(d.stage_id, 1);
    ASSERT_EQ(d.listOwnSkinId.size(), 2u);  // the non-object element is skipped
    EXPECT_EQ(d.listOwnSkinId[0].skin_id, 0);
    EXPECT_EQ(d.listOwnSkinId[1].availableToDate, "x");
    // The same d is parsed into again while it still holds the two entries from above. An object
    // where the array belongs must leave the list empty, so a successful parse replaces old
    // contents instead of adding to them.
    ASSERT_TRUE(PlayerSaveData::FromJson(R"({"stage_id":"9","listOwnSkinId":{}})", d));
    EXPECT_EQ(d.stage_id, 1);
    EXPECT_TRUE(d.listOwnSkinId.empty());
}

TEST(PlayerSaveData, TextThatIsNotAnObjectIsRejected) {
    for (const char* text : {"", "{", "[]", "42", "\"s\"", "{\"stage_id\":2"}) {
        PlayerSaveData d;
        // 99 is neither the default 1 nor the 2 in the last, unclosed text, so both a reset and a
        // half-finished read would show up.
        d.stage_id = 99;
        EXPECT_FALSE(PlayerSaveData::FromJson(text, d)) << text;
        EXPECT_EQ(d.stage_id, 99) << text;
    }
}

TEST(PlayerSaveData, NumbersOutside32BitsCountAsMissing) {
    PlayerSaveData d;
    ASSERT_TRUE(PlayerSaveData::FromJson(
        R"({"stage_id":10000000000,"listOwnSkinId":[{"skin_id":-3000000000,"availableToDate":"x"}]})", d));
    EXPECT_EQ(d.stage_id, 1);
    ASSERT_EQ(d.listOwnSkinId.size(), 1u);
    EXPECT_EQ(d.listOwnSkinId[0].skin_id, 0);
    // The two 32-bit limits themselves are still accepted; only values beyond them fall back to
    // the default.
    ASSERT_TRUE(PlayerSaveData::FromJson(R"({"stage_id":2147483647,"listOwnSkinId":[{"skin_id":-2147483648}]})", d));
    EXPECT_EQ(d.stage_id, 2147483647);
    EXPECT_EQ(d.listOwnSkinId[0].skin_id, -2147483648);
}
