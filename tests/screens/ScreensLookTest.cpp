// What the real scene's screens put in the UI draw list: the HUD's layers in
// order and its texts, and the fade of a screen as it comes up.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/UiModule.h"
#include "screens/ScreensFixture.h"

using namespace Quellora;
using screens_test::ScreensWorld;

namespace {
// Gives a pointer into the list itself, not a copy, so two results can be compared by address to
// learn which is drawn later. Null means that nothing draws the sprite.
const engine::ui::UiDrawItem* Find(const engine::ui::UiDrawList& list, const std::string& sprite) {
    for (const auto& item : list)
        if (item.sprite == sprite) return &item;
    return nullptr;
}
bool HasText(const engine::ui::UiDrawList& list, const std::string& text) {
    for (const auto& item : list)
        if (item.kind == engine::ui::DrawKind::Text && item.text == text) return true;
    return false;
}
}  // namespace

TEST(ScreensLook, TheHudDrawsItsGaugeFillOverTheFrameAndItsTexts) {
    ScreensWorld w;
    w.StartStage(2);
    // A value of 38 has to reach the gauge as a fill of exactly one half, through the
    // UpdateGamePlayUI call below.
    w.profile().CurrentStagePlayerTemp = 38;
    w.ui().UpdateGamePlayUI();
    // Long enough for the screen's fade to end; the alpha check below would fail on an earlier
    // frame.
    w.RunSeconds(0.5f);
    const auto& list = w.eng().module<engine::ui::UiModule>().drawList();
    const auto* frame = Find(list, "ui_gauge_frame");
    const auto* fill = Find(list, "ui_gauge_fill");
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(fill, nullptr);
    EXPECT_GT(fill, frame) << "the frame's tube is opaque: the fill must come after it";
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.5f);
    EXPECT_FLOAT_EQ(fill->color.a, 1) << "faded in by now";
    EXPECT_TRUE(HasText(list, "Stage") && HasText(list, "2"));
    EXPECT_EQ(Find(list, "ui_logo"), nullptr) << "the menu is hidden under the play";
}

TEST(ScreensLook, AShownScreenFadesIn) {
    ScreensWorld w;
    w.StartStage(2);
    w.Step();
    const auto& list = w.eng().module<engine::ui::UiModule>().drawList();
    const auto* frame = Find(list, "ui_gauge_frame");
    ASSERT_NE(frame, nullptr);
    // One frame after the stage starts the fade has barely begun, so the HUD is in the list but
    // still faint.
    EXPECT_LT(frame->color.a, 0.5f);
    w.RunSeconds(0.4f);
    // Looked up again instead of reusing the earlier pointer, because the frames run in between
    // may have rebuilt the list.
    EXPECT_FLOAT_EQ(Find(list, "ui_gauge_frame")->color.a, 1);
}
