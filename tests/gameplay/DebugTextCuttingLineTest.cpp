/*
 * Sets the game manager's cutting limit, steps a frame and reads the label back, beside a second
 * object that has no label to write to.
 */
#include "gameplay/DebugTextCuttingLine.h"

#include <gtest/gtest.h>

#include "common/PlayFixture.h"

using namespace Quellora;
using testing_support::PlayFixture;

TEST(DebugTextCuttingLine, PrintsTheCuttingLimitEveryFrame) {
    PlayFixture f;
    auto* go = engine::GameObject::Create("CuttingLine");
    auto* label = go->AddComponent<engine::WorldText>();
    go->AddComponent<DebugTextCuttingLine>();
    engine::GameObject::Create("NoLabel")->AddComponent<DebugTextCuttingLine>();
    f.gm().curLimitCutting = 4.9f;
    f.Step();
    EXPECT_EQ(label->text, "4.9");
    // This sum rounds to the float just above the one nearest 4.7, so a label reading "4.7" would
    // not read back equal.
    f.gm().curLimitCutting = 4.9f + -0.2f;
    f.Step();
    EXPECT_EQ(label->text, DebugTextCuttingLine::FloatText(4.9f + -0.2f));
    EXPECT_EQ(std::stof(label->text), 4.9f + -0.2f) << "reads back as the same float";
}
