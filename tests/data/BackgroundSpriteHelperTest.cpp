/*
 * Checks that a background is looked up by id in list order, with the default sprite as the answer
 * for an id not listed.
 */
#include <gtest/gtest.h>

#include "common/DataFixture.h"
#include "data/BackgroundSpriteHelper.h"

using namespace Quellora;

namespace {
engine::SpriteRef sprite(const std::string& name) {
    auto s = std::make_shared<engine::Sprite>();
    s->name = name;
    return s;
}
}  // namespace

TEST(BackgroundSpriteHelper, FirstEntryWithTheIdOrTheDefault) {
    testing_support::EngineInTempFolder env;
    auto* helper = BackgroundSpriteHelper::Instance();
    helper->defaultSprite = sprite("default");
    for (int i = 0; i < 4; ++i) helper->listData.push_back({i, sprite("bg" + std::to_string(i))});
    // A second entry with id 1: the lookup below must still give "bg1", the earlier one.
    helper->listData.push_back({1, sprite("later bg1")});
    // The scenery asks for stage % count: stage 5 -> 1, stage 8 -> 0.
    EXPECT_EQ(helper->GetBackground(5 % 4)->name, "bg1");
    EXPECT_EQ(helper->GetBackground(8 % 4)->name, "bg0");
    // The list holds ids 0 to 3, so 4 is the first id without an entry.
    EXPECT_EQ(helper->GetBackground(4)->name, "default");
    helper->defaultSprite = nullptr;
    // With no default set, an unknown id gives null, which callers must expect.
    EXPECT_EQ(helper->GetBackground(9), nullptr);
}
