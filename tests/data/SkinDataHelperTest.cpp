/*
 * Checks that a skin lookup takes the first entry with the id, in list order, and gives null when
 * no entry has it.
 */
#include <gtest/gtest.h>

#include "common/DataFixture.h"
#include "data/SkinDataHelper.h"

using namespace Quellora;

TEST(SkinDataHelper, FirstEntryWithTheIdOrNone) {
    testing_support::EngineInTempFolder env;
    auto* helper = SkinDataHelper::Instance();
    helper->listSkinData = {
        {1, "classic", nullptr, nullptr}, {2, "ninja", nullptr, nullptr}, {2, "dup", nullptr, nullptr}};
    ASSERT_NE(helper->GetSkinData(2), nullptr);
    EXPECT_EQ(helper->GetSkinData(2)->skinName, "ninja");
    EXPECT_EQ(helper->GetSkinData(3), nullptr);
}
