/*
 * Builds small element trees under a canvas, runs a frame and reads the draw list the UI leaves
 * for the renderer. The tests follow a tree through placement, row layout, image fills, group
 * fading and label text, and check that hidden branches take no presses. A changed property shows
 * in the list only after the next step, so each change is followed by one. The last test needs no
 * tree: it calls the label's parser directly.
 */
#include "engine/ui/UiModule.h"

#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Label.h"

using namespace uitest;

namespace {
// Gathers an item's four numbers so that a whole rectangle is compared at once.
Rect RectOf(const UiDrawItem& i) { return {i.x, i.y, i.width, i.height}; }
}  // namespace

TEST_F(UiFixture, AnchorsPivotAndScalePlaceRectangles) {
    // A panel stretched over the canvas but for margins.
    auto* panel = GameObject::Create("panel", &canvasObject->transform());
    // Margins in the order left, top, right, bottom: the width is 1080 - 40 - 60 = 980 and the
    // height 1920 - 100 - 200 = 1620.
    panel->AddComponent<RectTransform>()->SetStretch(40, 100, 60, 200);
    panel->AddComponent<Image>()->sprite = "panel";
    // Anchored to the panel's bottom-right corner with its pivot there, 10 px in.
    auto* badge = GameObject::Create("badge", &panel->transform());
    // The panel's corner is at (1020, 1720). Ten pixels in gives (1010, 1710), and with the pivot
    // at the badge's own bottom right its top left is (960, 1680).
    badge->AddComponent<RectTransform>()->SetFixed({1, 1}, {1, 1}, {-10, -10}, {50, 30});
    badge->AddComponent<Image>()->sprite = "badge";
    // A bar stretched across the panel's width only, centred on its middle.
    auto* bar = GameObject::Create("bar", &panel->transform());
    auto* barRect = bar->AddComponent<RectTransform>();
    barRect->anchorMin = {0, 0.5f};
    barRect->anchorMax = {1, 0.5f};
    // Across a stretched axis the size is added to the anchored span, 980 - 20 = 960. On the other
    // axis, where the anchors meet, it is the height itself.
    barRect->sizeDelta = {-20, 40};
    bar->AddComponent<Image>()->sprite = "bar";
    eng.Step(kFrame);
    EXPECT_EQ(RectOf(Only("panel")), (Rect{40, 100, 980, 1620}));
    EXPECT_EQ(RectOf(Only("badge")), (Rect{960, 1680, 50, 30}));
    EXPECT_EQ(RectOf(Only("bar")), (Rect{50, 890, 960, 40}));

    // Doubling the panel about its centre pivot doubles its children around that point too.
    panel->transform().setLocalScale({0.5f, 0.5f, 1});
    eng.Step(kFrame);
    // The panel's centre (530, 910) stays put while its size halves: 530 - 245 = 285 and 910 - 405
    // = 505.
    EXPECT_EQ(RectOf(Only("panel")), (Rect{285, 505, 490, 810}));
    // The badge's distance from that centre halves with its size: 530 + (960 - 530) / 2 = 745 and
    // 910 + (1680 - 910) / 2 = 1295.
    EXPECT_EQ(RectOf(Only("badge")), (Rect{745, 1295, 25, 15}));
    // The element's own rectangle includes the parent's scale, in agreement with what is drawn.
    EXPECT_EQ(badge->GetComponent<RectTransform>()->rect(), (Rect{745, 1295, 25, 15}));
}

TEST_F(UiFixture, HorizontalLayoutPlacesActiveChildrenLeftToRight) {
    auto* row = Element("row", {100, 500}, {800, 100});
    auto* group = row->AddComponent<HorizontalLayoutGroup>();
    // The first child starts at the row's left edge plus this padding, 100 + 92 = 192; the x of
    // 999 given to the children below is overruled.
    group->padding.left = 92;
    group->spacing = 45;
    const float widths[] = {60, 80, 70};
    for (int i = 0; i < 3; ++i)
        Element("digit" + std::to_string(i), {999, 20}, {widths[i], 50}, row)->AddComponent<Image>()->sprite =
            "d" + std::to_string(i);
    eng.Step(kFrame);
    EXPECT_EQ(RectOf(Only("d0")), (Rect{192, 520, 60, 50})) << "x from the group, y from the child";
    EXPECT_EQ(Only("d1").x, 192 + 60 + 45);
    EXPECT_EQ(Only("d2").x, 192 + 60 + 45 + 80 + 45);

    // A wider row: new padding and a negative spacing; a hidden child leaves no gap.
    group->padding.left = 79;
    // Negative spacing makes neighbours overlap by 19 pixels.
    group->spacing = -19;
    row->transform().GetChild(1)->gameObject().SetActive(false);
    eng.Step(kFrame);
    EXPECT_EQ(Only("d0").x, 179);
    EXPECT_TRUE(Drawn("d1").empty());
    // The hidden child gives up both its width and its spacing, so the third follows the first
    // directly at 220.
    EXPECT_EQ(Only("d2").x, 179 + 60 - 19);
}

TEST_F(UiFixture, FillAmountsReachTheDrawList) {
    auto* gauge = Element("gauge", {0, 0}, {400, 40})->AddComponent<Image>();
    gauge->sprite = "gauge";
    gauge->type = ImageType::Filled;
    gauge->fillMethod = FillMethod::Horizontal;
    // The amount goes in through a setter, which is where out-of-range values are held back.
    gauge->setFillAmount(0.25f);
    auto* timer = Element("timer", {0, 100}, {100, 100})->AddComponent<Image>();
    timer->sprite = "timer";
    timer->type = ImageType::Filled;
    timer->fillMethod = FillMethod::Radial360;
    timer->fillFromEnd = true;
    timer->setFillAmount(0.6f);
    auto* panel = Element("panel", {0, 300}, {300, 200})->AddComponent<Image>();
    panel->sprite = "panel";
    panel->type = ImageType::Sliced;
    panel->border = {12, 14, 16, 18};
    eng.Step(kFrame);

    const auto g = Only("gauge");
    EXPECT_EQ(g.fill, FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(g.fillAmount, 0.25f);
    EXPECT_FALSE(g.fillFromEnd);
    const auto t = Only("timer");
    EXPECT_EQ(t.fill, FillMethod::Radial360);
    EXPECT_FLOAT_EQ(t.fillAmount, 0.6f);
    EXPECT_TRUE(t.fillFromEnd);
    const auto p = Only("panel");
    // A sliced image reports no fill; its border travels in the slice fields instead, in the order
    // left, top, right, bottom.
    EXPECT_EQ(p.fill, FillMethod::None);
    EXPECT_EQ((Rect{p.sliceLeft, p.sliceTop, p.sliceRight, p.sliceBottom}), (Rect{12, 14, 16, 18}));

    // The gauge's amount is kept within 0..1, and a simple image ignores it.
    for (auto [in, out] : {std::pair{1.5f, 1.0f}, {-0.5f, 0.0f}, {std::nanf(""), 0.0f}}) {
        // NaN fails every comparison, so a clamp built on comparisons alone could let it through
        // to the renderer; here it must come out as 0.
        gauge->setFillAmount(in);
        eng.Step(kFrame);
        EXPECT_FLOAT_EQ(Only("gauge").fillAmount, out) << in;
    }
    // The last case left the amount at 0, so a simple image that still heeded it would have
    // nothing to show.
    gauge->type = ImageType::Simple;
    eng.Step(kFrame);
    EXPECT_EQ(Only("gauge").fill, FillMethod::None);
}

TEST_F(UiFixture, GroupsFadeDownTheTreeAndInactiveElementsVanish) {
    auto* popup = Element("popup", {0, 0}, {500, 500});
    popup->AddComponent<CanvasGroup>()->alpha = 0.5f;
    popup->AddComponent<Image>()->sprite = "popup";
    auto* inner = Element("inner", {0, 0}, {100, 100}, popup);
    inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* star = inner->AddComponent<Image>();
    star->sprite = "star";
    star->color = Color{1, 1, 1, 0.8f};
    auto* text = Element("text", {0, 0}, {100, 100}, inner)->AddComponent<Label>();
    text->text = "hi";
    eng.Step(kFrame);
    EXPECT_FLOAT_EQ(Only("popup").color.a, 0.5f);
    // Alphas multiply down the tree: 0.5 from the popup, 0.5 from the inner group and 0.8 from the
    // image itself make 0.2. The label has full alpha of its own and so ends at 0.25.
    EXPECT_FLOAT_EQ(Only("star").color.a, 0.2f);
    ASSERT_EQ(ui.drawList().size(), 3u);
    EXPECT_EQ(ui.drawList()[2].kind, DrawKind::Text) << "back to front: parents before children";
    EXPECT_FLOAT_EQ(ui.drawList()[2].color.a, 0.25f);

    // Hidden: nothing of the branch is drawn and its buttons take nothing.
    int clicks = 0;
    MakeButton("inside", {0, 0}, {100, 100}, &clicks, inner);
    inner->SetActive(false);
    eng.Step(kFrame);
    // Only the popup's own image is left, since the star, the label and the button all hang on the
    // hidden branch.
    EXPECT_EQ(ui.drawList().size(), 1u);
    EXPECT_FALSE(ui.HandlePointer(TouchPhase::Began, {50, 50}));
    // Switching off the image component hides that image alone; the button below the same object
    // is drawn again once the branch is active.
    star->setEnabled(false);
    inner->SetActive(true);
    eng.Step(kFrame);
    EXPECT_TRUE(Drawn("star").empty()) << "a disabled image is not drawn";
    EXPECT_EQ(Drawn("inside").size(), 1u);
    // Faded out to nothing: no item reaches the renderer, and the button still answers.
    popup->GetComponent<CanvasGroup>()->alpha = 0;
    eng.Step(kFrame);
    EXPECT_TRUE(ui.drawList().empty());
    // Fading affects drawing only. To refuse presses, a group has to be locked or let them
    // through.
    EXPECT_TRUE(ui.HandlePointer(TouchPhase::Began, {50, 50}));
    ui.HandlePointer(TouchPhase::Ended, {50, 50});
    // Made visible again first, so that the empty list below can only come from the canvas being
    // off.
    popup->GetComponent<CanvasGroup>()->alpha = 0.5f;
    canvas->setEnabled(false);
    eng.Step(kFrame);
    EXPECT_TRUE(ui.drawList().empty());
    EXPECT_FALSE(ui.HandlePointer(TouchPhase::Began, {50, 50}));
}

TEST_F(UiFixture, RichLabelsBecomeRuns) {
    auto* label = Element("score", {100, 100}, {400, 200})->AddComponent<Label>();
    label->fontSize = 40;
    label->text = "120 <color=#ff0000>/</color> <size=20><b>300</b></size>";
    ui.setTextMeasure([](std::string_view s, float size, bool) { return static_cast<float>(s.size()) * size; });
    eng.Step(kFrame);
    // Held by reference and read again after the second frame, so it must be the module's own
    // list, refilled in place.
    const auto& items = ui.drawList();
    ASSERT_EQ(items.size(), 4u);
    const char* texts[] = {"120 ", "/", " ", "300"};
    const float sizes[] = {40, 40, 40, 20};
    float x = 100 + (400 - (160 + 40 + 40 + 60)) / 2.0f;
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i].text, texts[i]);
        EXPECT_FLOAT_EQ(items[i].fontSize, sizes[i]);
        EXPECT_FLOAT_EQ(items[i].x, x) << "runs sit side by side, the line centred";
        x += items[i].width;
    }
    EXPECT_EQ(items[1].color, Color(1, 0, 0, 1));
    EXPECT_TRUE(items[3].bold);
    EXPECT_FALSE(items[2].bold);
    // The line height is 48 for a font size of 40, taken from the largest run; the smaller 20 does
    // not lower it.
    EXPECT_FLOAT_EQ(items[0].y, 100 + (200 - 48) / 2.0f) << "the line is as tall as its largest run";

    // One style: one item over the whole rectangle, aligned by the renderer.
    label->text = "Stage";
    label->alignment = TextAlign::Right;
    eng.Step(kFrame);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(RectOf(items[0]), (Rect{100, 100 + 76, 400, 48}));
    EXPECT_EQ(items[0].align, TextAlign::Right);
}

TEST(RichText, ParsesTagsAndLeavesTheRestAsWritten) {
    const TextRun base{"", Color::White(), 40, false};
    // Defaults repeat the base style, so each case spells out only what its tags change.
    auto run = [&](std::string t, Color c = Color::White(), float size = 40, bool bold = false) {
        return TextRun{std::move(t), c, size, bold};
    };
    const Color red = Color::Hex(0xff0000), halfGreen = Color::Hex(0x00ff00, 128 / 255.0f);
    struct Case {
        std::string in;
        RichTextLines out;
    };
    // A tag holds until its matching close or the end of the text, and inner tags change only
    // their own property. Unknown, malformed or unmatched tags stay in the text as they are. A
    // newline starts a new line, so a trailing one leaves an empty last line.
    const std::vector<Case> cases = {
        {"plain", {{run("plain")}}},
        {"<b>a</b>b", {{run("a", Color::White(), 40, true), run("b")}}},
        {"<color=#FF0000>r<size=10>s</size></color>", {{run("r", red), run("s", red, 10)}}},
        {"<color=#00ff0080>g</color>", {{run("g", halfGreen)}}},
        {"<b><size=60>x</size>y</b>", {{run("x", Color::White(), 60, true), run("y", Color::White(), 40, true)}}},
        // Not markup: shown as written.
        {"a<i>b</i>", {{run("a<i>b</i>")}}},
        {"1 < 2 > 0", {{run("1 < 2 > 0")}}},
        {"</b>x", {{run("</b>x")}}},
        {"<color=red>x</color>", {{run("<color=red>x</color>")}}},
        {"<size=-3>x", {{run("<size=-3>x")}}},
        {"<b>x</size></b>", {{run("x</size>", Color::White(), 40, true)}}},
        {"<b>open", {{run("open", Color::White(), 40, true)}}},
        // Lines.
        {"a\n<b>b</b>\n", {{run("a")}, {run("b", Color::White(), 40, true)}, {}}},
    };
    for (const auto& c : cases) EXPECT_EQ(Label::Parse(c.in, base), c.out) << c.in;
    EXPECT_EQ(Label::Parse("<b>x</b>", base, false), (RichTextLines{{run("<b>x</b>")}})) << "markup off";
}
